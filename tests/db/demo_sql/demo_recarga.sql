-- The demo loads again over itself (scripts/pg load), keeps what was
-- recorded, and closes earlier days' demo programmes when a new day is loaded.
CREATE TEMP TABLE antes AS
SELECT (SELECT count(*) FROM korva_pcp.tabela_pcp) ordens, (SELECT count(*) FROM korva_pcp.item_tabela_pcp) itens,
       (SELECT count(*) FROM korva_pcp.pre_etiqueta) pre_etiquetas, (SELECT count(*) FROM korva_ven.produto) produtos,
       (SELECT count(*) FROM korva_pcp.usuario_linha_producao) usuarios,
       (SELECT count(*) FROM korva_ven.layout_exp_campo) campos;

-- work of the day before the reload: a weighed pre-label, a concluded item,
-- and a programme of an earlier day still open
UPDATE korva_pcp.pre_etiqueta SET peso_liquido = 20.5
 WHERE id_pre_etiqueta = (current_date - date '2020-01-01')::bigint * 1000000 + 10001;
UPDATE korva_pcp.item_tabela_pcp SET situacao = 'C'
 WHERE id_item_tabela_pcp = ((current_date - date '2020-01-01') * 100 + 2) * 10 + 1;
INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, situacao, data_programacao, descricao)
VALUES (1, 1, 1, 'A', current_date - 1, 'Demo - Linha 01 ontem');
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao)
VALUES (11, 1, 1, 'A');

\ir ../../../db/demo/10_empresa.sql
\ir ../../../db/demo/20_layouts.sql
\ir ../../../db/demo/30_produtos.sql
\ir ../../../db/demo/40_linhas.sql
\ir ../../../db/demo/50_programacao.sql

DO $$
DECLARE
  a antes%ROWTYPE;
BEGIN
  SELECT * INTO a FROM antes;
  IF (SELECT count(*) FROM korva_pcp.tabela_pcp) <> a.ordens + 1 OR (SELECT count(*) FROM korva_pcp.item_tabela_pcp) <> a.itens + 1
     OR (SELECT count(*) FROM korva_pcp.pre_etiqueta) <> a.pre_etiquetas OR (SELECT count(*) FROM korva_ven.produto) <> a.produtos
     OR (SELECT count(*) FROM korva_pcp.usuario_linha_producao) <> a.usuarios
     OR (SELECT count(*) FROM korva_ven.layout_exp_campo) <> a.campos THEN
    RAISE EXCEPTION 'reload duplicated or lost rows';
  END IF;
  IF (SELECT peso_liquido FROM korva_pcp.pre_etiqueta
       WHERE id_pre_etiqueta = (current_date - date '2020-01-01')::bigint * 1000000 + 10001) IS DISTINCT FROM 20.5 THEN
    RAISE EXCEPTION 'reload overwrote a weighed pre-label';
  END IF;
  IF (SELECT situacao FROM korva_pcp.item_tabela_pcp
       WHERE id_item_tabela_pcp = ((current_date - date '2020-01-01') * 100 + 2) * 10 + 1) <> 'A' THEN
    RAISE EXCEPTION 'the day''s programme is not reopened by a reload';
  END IF;
  IF (SELECT situacao FROM korva_pcp.tabela_pcp WHERE id_tabela_pcp = 1) <> 'C'
     OR (SELECT situacao FROM korva_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 11) <> 'C' THEN
    RAISE EXCEPTION 'an earlier day''s demo programme was left open';
  END IF;
END
$$;
