-- The demo plant has what every kind of line needs to run a box end to end.
DO $$
DECLARE
  dia bigint := current_date - date '2020-01-01';
  r record;
BEGIN
  IF (SELECT count(*) FROM korva_fis.empresa WHERE codigo_empresa = 1 AND sif IS NOT NULL AND length(logotipo) > 0) <> 1
     OR NOT EXISTS (SELECT 1 FROM korva_pcp.parametros WHERE codigo_empresa = 1 AND producao = 1)
     OR NOT EXISTS (SELECT 1 FROM korva_pcp.parametro_numero_etiqueta WHERE codigo_empresa = 1)
     OR NOT EXISTS (SELECT 1 FROM korva.empresas_permitidas WHERE codigo_empresa = 1) THEN
    RAISE EXCEPTION 'company 1 or its parameters missing';
  END IF;

  -- the four lines, active and automated, allowed to the loading user and to
  -- postgres in either spelling, each with a day's open item and pre-labels
  FOR r IN SELECT * FROM (VALUES
      (1, NULL, NULL, NULL::integer, 1::bigint), (2, 'Aplipack', '127.0.0.1', 9602, 2),
      (3, 'Torfresma', '127.0.0.1', 9601, 3), (4, 'Asuan', NULL, NULL, 4)
    ) v(linha, fornecedor, host, porta, produto)
  LOOP
    IF NOT EXISTS (SELECT 1 FROM korva_pcp.linha_producao l
                    WHERE l.id_linha_producao = r.linha AND l.ativa = 1 AND l.utiliza_esteira_automatizada = 1
                      AND l.fornecedor_esteira_automat IS NOT DISTINCT FROM r.fornecedor
                      AND l.host_automatizacao IS NOT DISTINCT FROM r.host
                      AND l.port_automatizacao IS NOT DISTINCT FROM r.porta
                      AND l.id_layout_pre_etq_erro = 2 AND l.imprime_etiqueta_erro = 1) THEN
      RAISE EXCEPTION 'line % wrong', r.linha;
    END IF;
    IF (SELECT count(*) FROM korva_pcp.usuario_linha_producao
         WHERE id_linha_producao = r.linha AND usuario IN (trim(user), upper(trim(user)))) <> 2
       OR NOT EXISTS (SELECT 1 FROM korva_pcp.usuario_linha_producao WHERE id_linha_producao = r.linha AND usuario = 'POSTGRES') THEN
      RAISE EXCEPTION 'line % not allowed to the user', r.linha;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM korva_pcp.tabela_pcp t JOIN korva_pcp.item_tabela_pcp i ON i.id_tabela_pcp = t.id_tabela_pcp
                    WHERE t.id_linha_producao = r.linha AND t.situacao = 'A' AND i.situacao = 'A'
                      AND t.data_programacao = current_date AND i.sequencial_produto = r.produto AND i.id_processo = 1) THEN
      RAISE EXCEPTION 'line % has no programme for today', r.linha;
    END IF;
    IF (SELECT count(*) FROM korva_pcp.pre_etiqueta p
         WHERE p.id_linha_producao = r.linha AND p.sequencial_produto = r.produto
           AND p.id_pre_etiqueta BETWEEN dia * 1000000 AND dia * 1000000 + 999999
           AND (r.linha <> 2 OR length(p.id_alfa) = 7)
           AND NOT EXISTS (SELECT 1 FROM korva_pcp.producao_automatica a WHERE a.id_pre_etiqueta = p.id_pre_etiqueta)) < 50 THEN
      RAISE EXCEPTION 'line % lacks pre-labels', r.linha;
    END IF;
  END LOOP;

  -- export: the item's sales order leads to a destination with lot separation and sampling
  IF NOT EXISTS (SELECT 1 FROM korva_pcp.item_tabela_pcp i
                   JOIN korva_ven.ordem_venda ov ON ov.id_ordem_venda = i.id_ordem_venda
                   JOIN korva_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate
                  WHERE i.id_tabela_pcp = dia * 100 + 11 AND da.utiliza_separacao_lote = 1 AND da.utiliza_coleta_lote = 1) THEN
    RAISE EXCEPTION 'export programme missing';
  END IF;

  -- workstation ESTACAO01: default serial scale, reader, printer
  IF NOT EXISTS (SELECT 1 FROM korva_pcp.parametro_balanca p JOIN korva_pcp.parametro_balanca_item i
                   ON i.id_parametro_balanca = p.id_parametro_balanca AND i.padrao = 1 AND i.comunicacao = 'S'
                  WHERE p.codigo_empresa = 1 AND p.estacao = 'ESTACAO01' AND i.porta = 'COM3' AND p.porta_leitor = 'COM4'
                    AND p.porta_impressora_1 = 'tcp://127.0.0.1:9100' AND p.resolucao_impressora_zebra = '1'
                    AND p.plc_tag_server IS NOT NULL) THEN
    RAISE EXCEPTION 'workstation ESTACAO01 incomplete';
  END IF;

  -- every ZPL layout has code for the three resolutions and the material layouts are active
  IF EXISTS (SELECT 1 FROM korva_ven.layout_exp WHERE novo_layout = 1
              AND (COALESCE(layout_etiqueta, '') = '' OR COALESCE(layout_etiqueta_300dpi, '') = ''
                   OR COALESCE(layout_etiqueta_600dpi, '') = '' OR COALESCE(trim(sql), '') = '')) THEN
    RAISE EXCEPTION 'ZPL layout incomplete';
  END IF;
END
$$;

-- The layouts' data statements run and return the placeholders' columns:
-- a box record and an error row as the cycle writes them.
INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, tara_total,
  data_producao, data_validade, id_linha_producao, id_tabela_pcp, producao)
VALUES (nextval('korva_pcp.sq_lote_entrada'), '00000123002', 2, 20.25, 4, 0.85, current_date, current_date + 30, 2,
        (current_date - date '2020-01-01') * 100 + 2, 1);
INSERT INTO korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta, mensagem_erro, string_plc)
VALUES (nextval('korva_pcp.sq_producao_automatica'), 2, 1, 'ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)',
        '000001002254002000' || 'R104%20250g');

DO $$
DECLARE
  r record;
  comando text;
  linha jsonb;
  zpl text;
  coluna text;
BEGIN
  FOR r IN SELECT * FROM (VALUES
      (1::bigint, '00000123002'),
      (2, currval('korva_pcp.sq_producao_automatica')::text),
      (3, '00000123002')) v(layout, numero_caixa)
  LOOP
    SELECT replace(replace(l.sql, ':NUMERO_CAIXA', quote_literal(r.numero_caixa)), ':PESO', '20.25'),
           l.layout_etiqueta
      INTO comando, zpl FROM korva_ven.layout_exp l WHERE l.id_layout_exp = r.layout;
    EXECUTE 'SELECT to_jsonb(t) FROM (' || comando || ') t' INTO linha;
    IF linha IS NULL THEN
      RAISE EXCEPTION 'layout % data statement returned no row', r.layout;
    END IF;
    -- every placeholder of the template names a column of the statement
    FOR coluna IN SELECT m[1] FROM regexp_matches(COALESCE(zpl, ''), '<<([A-Z_]+)>>', 'g') m LOOP
      IF NOT linha ? lower(coluna) THEN
        RAISE EXCEPTION 'layout %: placeholder % has no column', r.layout, coluna;
      END IF;
    END LOOP;
  END LOOP;
  EXECUTE 'SELECT to_char(t."PESO", ''999G990D000'', ''NLS_NUMERIC_CHARACTERS='''',.'''''') FROM ('
       || replace((SELECT sql FROM korva_ven.layout_exp WHERE id_layout_exp = 3), ':NUMERO_CAIXA', '''00000123002''') || ') t'
    INTO coluna;
  IF coluna <> '      20,250' THEN
    RAISE EXCEPTION 'record layout weight formatted as "%"', coluna;
  END IF;
END
$$;
