-- What the module's statements rely on from the tables themselves.
INSERT INTO korva_fis.empresa (codigo_empresa) VALUES (1);
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto) VALUES (1, '1001');
INSERT INTO korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao) VALUES (1, 1, 'L1');

-- The production log takes line 0, unknown pre-labels and an id of a box that
-- was never written, and marks its rows as the automatic cycle's.
INSERT INTO korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada,
  data_producao, string_plc, mensagem_erro)
VALUES (nextval('korva_pcp.sq_producao_automatica'), 0, 9999999999, 424242, NULL, '0000000000000000000000%12345g',
        'ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)');

-- Box record insert with the columns the label thread leaves out.
INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, producao)
VALUES (nextval('KORVA_PCP.SQ_LOTE_ENTRADA'), '00000001001', 1, 20, 1);

DO $$
DECLARE
  pa korva_pcp.producao_automatica%ROWTYPE;
  le korva_pcp.lote_entrada%ROWTYPE;
  s text;
BEGIN
  SELECT * INTO pa FROM korva_pcp.producao_automatica;
  IF pa.origem_automatica <> 1 OR pa.data_criacao IS NULL OR pa.usuario_criacao IS NULL THEN
    RAISE EXCEPTION 'production log defaults';
  END IF;
  SELECT * INTO le FROM korva_pcp.lote_entrada;
  IF (le.estorno, le.segunda_via, le.liberado, le.cancelado, le.reprocessamento, le.reimpressao)
     IS DISTINCT FROM (0::smallint, 0::smallint, 0::smallint, 0::smallint, 0::smallint, 0::smallint)
     OR le.usuario_criacao IS NULL OR le.data_etiqueta IS NULL THEN
    RAISE EXCEPTION 'box record defaults';
  END IF;
  -- every sequence the module reads, in the spellings it uses
  FOREACH s IN ARRAY ARRAY['korva_pcp.sq_producao_automatica', 'KORVA_PCP.SQ_LOTE_ENTRADA', 'KORVA_PCP.SQ_NUMERO_CAIXA',
                           'KORVA_PCP.SQ_LOTE_SEPARACAO', 'KORVA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE'] LOOP
    PERFORM nextval(s);
  END LOOP;
  -- the line is not 0 in the line table: 0 is the console's "TODAS"
  BEGIN
    INSERT INTO korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao) VALUES (0, 1, 'X');
    RAISE EXCEPTION 'line 0 accepted';
  EXCEPTION WHEN check_violation THEN NULL;
  END;
  -- natural keys
  BEGIN
    INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa) VALUES (1, 'A000101'), (2, 'A000101');
    RAISE EXCEPTION 'duplicate id_alfa accepted';
  EXCEPTION WHEN unique_violation THEN NULL;
  END;
END
$$;

-- The statements that run per box or per console refresh use indexes even
-- on a large history.
SET enable_seqscan = off;
DO $$
DECLARE
  r record;
  plano text;
  linha text;
BEGIN
  FOR r IN SELECT * FROM (VALUES
      ('SELECT id_lote_entrada FROM korva_pcp.producao_automatica WHERE id_pre_etiqueta = 5 AND id_lote_entrada IS NOT NULL', 'producao_automatica_pre_etiqueta'),
      ('SELECT * FROM korva_pcp.producao_automatica WHERE origem_automatica = 1 AND date_trunc(''day'', data_criacao) = date ''2024-03-05''', 'producao_automatica_dia'),
      ('SELECT id_producao_automatica FROM korva_pcp.producao_automatica WHERE date_trunc(''day'', data_criacao) = date ''2024-03-05'' AND id_producao_automatica < 1000 ORDER BY id_producao_automatica DESC LIMIT 28', 'producao_automatica_dia_id'),
      ('SELECT 1 FROM korva_pcp.pre_etiqueta WHERE id_alfa = ''A000101''', 'pre_etiqueta_id_alfa_key'),
      ('SELECT sum(peso) FROM korva_pcp.lote_entrada WHERE id_item_tabela_pcp = 1 AND producao = 1', 'lote_entrada_item'),
      ('SELECT 1 FROM korva_pcp.lote_entrada WHERE numero_caixa = ''1''', 'lote_entrada_numero_caixa'),
      ('SELECT 1 FROM korva_pcp.pre_etiqueta t WHERE date_trunc(''day'', t.data_criacao) = date ''2024-03-05'' AND t.sequencial_produto = 1', 'pre_etiqueta_dia')
    ) v(comando, indice)
  LOOP
    plano := '';
    FOR linha IN EXECUTE 'EXPLAIN ' || r.comando LOOP
      plano := plano || linha || E'\n';
    END LOOP;
    IF plano NOT LIKE '%' || r.indice || '%' THEN
      RAISE EXCEPTION 'no index % for: % (%)', r.indice, r.comando, plano;
    END IF;
  END LOOP;
END
$$;
