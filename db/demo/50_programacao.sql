-- Demo plant: the day's production programme and pre-labels, for the
-- day the demo is loaded (load it again on another day to add that day's).
-- With d = current_date - 2020-01-01 (days):
--   orders     d*100 + n: n = 1..4 the main order of line n, n = 11 the export
--              order (line 1, sales order 1, destination 2)
--   items      order*10 + k: line 1 has k=1 product 1001 and k=2 product 3001;
--              lines 2..4 k=1 products 1002..1004; the export order k=1 2001
--   pre-labels d*1000000 + s*10000 + n, n = 1..99, s = 1..4 the product of
--              line s, s = 5 product 2001 and s = 6 product 3001 (both line 1);
--              Aplipack pre-labels (s = 2) carry id_alfa 'A' || d || n (7 chars)
-- Earlier days' demo orders are closed, so the day's orders are the open ones.

UPDATE korva_pcp.item_tabela_pcp i SET situacao = 'C'
  FROM korva_pcp.tabela_pcp t
 WHERE t.id_tabela_pcp = i.id_tabela_pcp
   AND t.descricao LIKE 'Demo - %' AND t.data_programacao < current_date AND i.situacao <> 'C';
UPDATE korva_pcp.tabela_pcp SET situacao = 'C'
 WHERE descricao LIKE 'Demo - %' AND data_programacao < current_date AND situacao <> 'C';

WITH d AS (SELECT current_date - date '2020-01-01' AS dia)
INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, situacao, data_programacao,
  prioridade, descricao, origem, operacao, id_ordem_venda, id_familia)
SELECT d.dia * 100 + o.n, 1, o.linha, 'A', current_date, o.prioridade,
       'Demo - ' || o.nome || ' ' || to_char(current_date, 'DD/MM/YYYY'), 'P', 'P', o.ordem_venda, 1
  FROM d, (VALUES (1, 1::bigint, 1, 'Linha 01', NULL::bigint),
                  (2, 2, 1, 'Linha 02', NULL),
                  (3, 3, 1, 'Linha 03', NULL),
                  (4, 4, 1, 'Linha 04', NULL),
                  (11, 1, 2, 'Exportação UE', 1)) o(n, linha, prioridade, nome, ordem_venda)
ON CONFLICT (id_tabela_pcp) DO UPDATE
  SET codigo_empresa = EXCLUDED.codigo_empresa, id_linha_producao = EXCLUDED.id_linha_producao,
      situacao = EXCLUDED.situacao, data_programacao = EXCLUDED.data_programacao,
      prioridade = EXCLUDED.prioridade, descricao = EXCLUDED.descricao, origem = EXCLUDED.origem,
      operacao = EXCLUDED.operacao, id_ordem_venda = EXCLUDED.id_ordem_venda, id_familia = EXCLUDED.id_familia;

-- Items: 5000 kg to produce (1000 kg for export), 0..99 pieces per box,
-- 5..35 kg net, process 1, lot parameter 1, Portuguese labels; layout, shelf
-- life and tare come from the product.
WITH d AS (SELECT current_date - date '2020-01-01' AS dia)
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
  quantidade_produzida, quantidade_produzir, tolerancia, tipo_unidade_medida, id_processo, id_parametro_lote,
  id_ordem_venda, qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso,
  percentual_variacao_embalagem, tara_ordem_producao, id_idioma, imprime_validade, prioridade_producao,
  fator_rastreabilidade_desossa)
SELECT (d.dia * 100 + i.n) * 10 + i.k, d.dia * 100 + i.n, i.produto, 'A',
       0, i.quantidade, 0, 'P', 1, 1,
       i.ordem_venda, 0, 99, 5, 35,
       0, 0, 1, 1, i.k,
       1
  FROM d, (VALUES (1, 1, 1::bigint, 5000::numeric, NULL::bigint),
                  (1, 2, 6, 5000, NULL),
                  (2, 1, 2, 5000, NULL),
                  (3, 1, 3, 5000, NULL),
                  (4, 1, 4, 5000, NULL),
                  (11, 1, 5, 1000, 1)) i(n, k, produto, quantidade, ordem_venda)
ON CONFLICT (id_item_tabela_pcp) DO UPDATE
  SET id_tabela_pcp = EXCLUDED.id_tabela_pcp, sequencial_produto = EXCLUDED.sequencial_produto,
      situacao = EXCLUDED.situacao, quantidade_produzida = EXCLUDED.quantidade_produzida,
      quantidade_produzir = EXCLUDED.quantidade_produzir, tolerancia = EXCLUDED.tolerancia,
      tipo_unidade_medida = EXCLUDED.tipo_unidade_medida, id_processo = EXCLUDED.id_processo,
      id_parametro_lote = EXCLUDED.id_parametro_lote, id_ordem_venda = EXCLUDED.id_ordem_venda,
      qtd_minima_pecas = EXCLUDED.qtd_minima_pecas, qtd_maxima_pecas = EXCLUDED.qtd_maxima_pecas,
      limite_minimo_peso = EXCLUDED.limite_minimo_peso, limite_maximo_peso = EXCLUDED.limite_maximo_peso,
      percentual_variacao_embalagem = EXCLUDED.percentual_variacao_embalagem,
      tara_ordem_producao = EXCLUDED.tara_ordem_producao, id_idioma = EXCLUDED.id_idioma,
      imprime_validade = EXCLUDED.imprime_validade, prioridade_producao = EXCLUDED.prioridade_producao,
      fator_rastreabilidade_desossa = EXCLUDED.fator_rastreabilidade_desossa;

-- Pre-labels for the day's boxes; ones already weighed are left alone.
WITH d AS (SELECT current_date - date '2020-01-01' AS dia)
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, amostra,
  data_criacao)
SELECT d.dia::bigint * 1000000 + s.s * 10000 + n,
       CASE WHEN s.linha = 2 THEN 'A' || lpad(d.dia::text, 4, '0') || lpad(n::text, 2, '0') END,
       s.linha, s.produto, 'N', LOCALTIMESTAMP(0)
  FROM d, generate_series(1, 99) n,
       (VALUES (1, 1::bigint, 1::bigint), (2, 2, 2), (3, 3, 3), (4, 4, 4), (5, 1, 5), (6, 1, 6)) s(s, linha, produto)
ON CONFLICT (id_pre_etiqueta) DO NOTHING;
