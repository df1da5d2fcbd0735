-- Sales-schema routines: box gross weight and layout use.
INSERT INTO korva_ven.embalagem (id_embalagem, peso, utiliza_embalagem_plastica, peso_embalagem_plastica) VALUES
  (1, 0.800, 0, NULL), (2, 0.500, 1, 0.050);
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, id_embalagem, tara_peca) VALUES
  (1, '10', 1, 0.010), (2, '20', 2, NULL), (3, '30', NULL, 0.020);
INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao) VALUES (1, 'a'), (2, 'b');

DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT * FROM (VALUES
      -- product, net, pieces, per-piece packaging, order tare, expected
      (1, 0,    5,    1, 0,    0.850),   -- package 0.8 + 5 x 0.01
      (1, 0,    5,    0, 0,    0.800),   -- without the pieces' packaging
      (1, 0,    5,    1, 1.2,  1.250),   -- the order's tare replaces the package
      (1, 20,   0,    1, 0,    20.800),  -- net weight plus tare
      (2, 0,    3,    1, 0,    0.550),   -- package 0.5 + plastic 0.05, no per-piece tare
      (3, 0,    2,    1, NULL, 0.040),   -- no package
      (1, NULL, NULL, 1, NULL, 0.800)
    ) v(produto, liquido, pecas, por_peca, tara_op, esperado)
  LOOP
    IF korva_ven.peso_bruto_produto(r.produto, r.liquido, r.pecas, r.por_peca, r.tara_op) IS DISTINCT FROM r.esperado THEN
      RAISE EXCEPTION 'peso_bruto_produto(%, %, %, %, %) = %, expected %', r.produto, r.liquido, r.pecas, r.por_peca,
        r.tara_op, korva_ven.peso_bruto_produto(r.produto, r.liquido, r.pecas, r.por_peca, r.tara_op), r.esperado;
    END IF;
  END LOOP;
  -- No product: unknown, no key, a key no product can have.
  IF korva_ven.peso_bruto_produto(99, 0, 1, 1, 0) IS NOT NULL
     OR korva_ven.peso_bruto_produto(NULL, 0, 1, 1, 0) IS NOT NULL
     OR korva_ven.peso_bruto_produto(1.5, 0, 1, 1, 0) IS NOT NULL
     OR korva_ven.peso_bruto_produto(1e30, 0, 1, 1, 0) IS NOT NULL THEN
    RAISE EXCEPTION 'a key that names no product must give NULL';
  END IF;
  -- A whole key written as a decimal is the product's.
  IF korva_ven.peso_bruto_produto(1.000, 0, 5, 1, 0) IS DISTINCT FROM 0.850 THEN
    RAISE EXCEPTION 'key 1.000 must be product 1';
  END IF;

  PERFORM korva_ven.pkg_layout_exp_setar_data_utilizacao(1);
  -- Keys that name no layout change nothing.
  PERFORM korva_ven.pkg_layout_exp_setar_data_utilizacao(k) FROM unnest(ARRAY[99, NULL, 2.5, 1e30]::numeric[]) k;
  IF (SELECT data_utilizacao FROM korva_ven.layout_exp WHERE id_layout_exp = 1) IS DISTINCT FROM LOCALTIMESTAMP(0)
     OR (SELECT data_utilizacao FROM korva_ven.layout_exp WHERE id_layout_exp = 2) IS NOT NULL THEN
    RAISE EXCEPTION 'setar_data_utilizacao';
  END IF;
  -- A whole key written as a decimal is the layout's.
  PERFORM korva_ven.pkg_layout_exp_setar_data_utilizacao(2.000);
  IF (SELECT data_utilizacao FROM korva_ven.layout_exp WHERE id_layout_exp = 2) IS DISTINCT FROM LOCALTIMESTAMP(0) THEN
    RAISE EXCEPTION 'key 2.000 must be layout 2';
  END IF;
END
$$;
