-- Sales-schema routines: box weights of a product and layout use.

-- Gross weight (kg) of one box of a product: the net weight given, plus the
-- outer package (the order's tare when it is not 0, else the package's own
-- weight), plus the plastic inner wrap when the package uses one, plus - when
-- p_inclui_embalagem_peca is 1 - the inner packaging of each piece
-- (produto.tara_peca times the pieces). With a net weight of 0 it is the
-- box's total tare. NULL when the product does not exist.
-- A box's tare query calls it twice: PL/pgSQL keeps its plan for the session
-- (an SQL function with a FROM is planned again at every call), and the key,
-- taken as a whole bigint, reaches the product through its primary key (a
-- numeric compared with the bigint column would read every product).
CREATE OR REPLACE FUNCTION korva_ven.peso_bruto_produto(
  p_sequencial_produto numeric, p_peso_liquido numeric, p_quantidade_pecas numeric,
  p_inclui_embalagem_peca numeric, p_tara_ordem_producao numeric) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_sequencial bigint;
BEGIN
  -- No product has a key that is not a whole number within bigint.
  IF p_sequencial_produto IS NULL OR p_sequencial_produto <> trunc(p_sequencial_produto)
     OR p_sequencial_produto NOT BETWEEN -9223372036854775808 AND 9223372036854775807 THEN
    RETURN NULL;
  END IF;
  v_sequencial := p_sequencial_produto;
  RETURN (
    SELECT round(COALESCE(p_peso_liquido, 0)
               + CASE WHEN COALESCE(p_tara_ordem_producao, 0) <> 0 THEN p_tara_ordem_producao
                      ELSE COALESCE(e.peso, 0) END
               + CASE WHEN e.utiliza_embalagem_plastica = 1 THEN COALESCE(e.peso_embalagem_plastica, 0)
                      ELSE 0 END
               + CASE WHEN p_inclui_embalagem_peca = 1
                      THEN COALESCE(p_quantidade_pecas, 0) * COALESCE(p.tara_peca, 0) ELSE 0 END, 3)
      FROM korva_ven.produto p
      LEFT JOIN korva_ven.embalagem e ON e.id_embalagem = p.id_embalagem
     WHERE p.sequencial_produto = v_sequencial);
END
$$;

-- Marks a label layout as used now (layout_exp.data_utilizacao). Every label
-- calls it: in PL/pgSQL its statement is planned once per session, and the
-- key, taken as a whole bigint, reaches the layout through its primary key (a
-- numeric compared with the bigint column would read every layout).
CREATE OR REPLACE FUNCTION korva_ven.pkg_layout_exp_setar_data_utilizacao(p_id_layout_exp numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_id bigint;
BEGIN
  -- No layout has a key that is not a whole number within bigint.
  IF p_id_layout_exp IS NULL OR p_id_layout_exp <> trunc(p_id_layout_exp)
     OR p_id_layout_exp NOT BETWEEN -9223372036854775808 AND 9223372036854775807 THEN
    RETURN;
  END IF;
  v_id := p_id_layout_exp;
  UPDATE korva_ven.layout_exp SET data_utilizacao = LOCALTIMESTAMP(0)
   WHERE id_layout_exp = v_id;
END
$$;
