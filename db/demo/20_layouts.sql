-- Demo plant: label layouts.
--   1  box label, ZPL at 203/300/600 dpi (every demo product's material)
--   2  error label, ZPL: the production-log row whose id the label thread
--      receives as box number (the lines' id_layout_pre_etq_erro)
--   3  box label of the record kind (records and fields with Oracle number
--      formats), used by product 3001 only
-- Placeholders <<NAME>> are the data statement's column names as the module
-- reports them (upper case).

INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, tipo, id_idioma, sql, ativo, novo_layout,
  layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi)
VALUES
  (1, 'Etiqueta de caixa (ZPL)', 'CAIXA', 1,
   $sql$SELECT e.razao_social AS empresa,
       e.sif,
       p.codigo_produto,
       p.descricao,
       to_char(CAST(:PESO AS numeric), 'FM999G990D000', 'NLS_NUMERIC_CHARACTERS='',.''') AS peso_liquido,
       to_char(le.tara_total, 'FM990D000', 'NLS_NUMERIC_CHARACTERS='',.''') AS tara,
       le.quantidade,
       to_char(le.data_producao, 'DD/MM/YYYY') AS data_producao,
       to_char(le.data_validade, 'DD/MM/YYYY') AS data_validade,
       l.descricao AS linha,
       le.id_tabela_pcp,
       le.numero_caixa,
       le.numero_caixa AS codigo_barras
  FROM korva_pcp.lote_entrada le
  JOIN korva_ven.produto p ON p.sequencial_produto = le.sequencial_produto
  LEFT JOIN korva_pcp.linha_producao l ON l.id_linha_producao = le.id_linha_producao
  LEFT JOIN korva_fis.empresa e ON e.codigo_empresa = l.codigo_empresa
 WHERE le.numero_caixa = :NUMERO_CAIXA
 ORDER BY le.id_lote_entrada DESC
 LIMIT 1$sql$, 1, 1,
   $zpl$^XA
^CI28
^PW812
^LL609
^FO30,20^A0N,36,36^FD<<EMPRESA>>^FS
^FO30,62^A0N,26,26^FDSIF <<SIF>>^FS
^FO30,110^A0N,44,44^FD<<DESCRICAO>>^FS
^FO30,170^A0N,28,28^FDProduto: <<CODIGO_PRODUTO>>   Caixa: <<NUMERO_CAIXA>>^FS
^FO30,210^A0N,28,28^FDPeso líquido: <<PESO_LIQUIDO>> kg   Tara: <<TARA>> kg   Peças: <<QUANTIDADE>>^FS
^FO30,250^A0N,28,28^FDProdução: <<DATA_PRODUCAO>>   Validade: <<DATA_VALIDADE>>^FS
^FO30,290^A0N,28,28^FD<<LINHA>>   OP: <<ID_TABELA_PCP>>^FS
^FO30,340^BY3^BCN,150,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^XZ$zpl$,
   $zpl$^XA
^CI28
^PW1218
^LL914
^FO45,30^A0N,54,54^FD<<EMPRESA>>^FS
^FO45,93^A0N,39,39^FDSIF <<SIF>>^FS
^FO45,165^A0N,66,66^FD<<DESCRICAO>>^FS
^FO45,255^A0N,42,42^FDProduto: <<CODIGO_PRODUTO>>   Caixa: <<NUMERO_CAIXA>>^FS
^FO45,315^A0N,42,42^FDPeso líquido: <<PESO_LIQUIDO>> kg   Tara: <<TARA>> kg   Peças: <<QUANTIDADE>>^FS
^FO45,375^A0N,42,42^FDProdução: <<DATA_PRODUCAO>>   Validade: <<DATA_VALIDADE>>^FS
^FO45,435^A0N,42,42^FD<<LINHA>>   OP: <<ID_TABELA_PCP>>^FS
^FO45,510^BY4^BCN,225,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^XZ$zpl$,
   $zpl$^XA
^CI28
^PW2436
^LL1827
^FO90,60^A0N,108,108^FD<<EMPRESA>>^FS
^FO90,186^A0N,78,78^FDSIF <<SIF>>^FS
^FO90,330^A0N,132,132^FD<<DESCRICAO>>^FS
^FO90,510^A0N,84,84^FDProduto: <<CODIGO_PRODUTO>>   Caixa: <<NUMERO_CAIXA>>^FS
^FO90,630^A0N,84,84^FDPeso líquido: <<PESO_LIQUIDO>> kg   Tara: <<TARA>> kg   Peças: <<QUANTIDADE>>^FS
^FO90,750^A0N,84,84^FDProdução: <<DATA_PRODUCAO>>   Validade: <<DATA_VALIDADE>>^FS
^FO90,870^A0N,84,84^FD<<LINHA>>   OP: <<ID_TABELA_PCP>>^FS
^FO90,1020^BY9^BCN,450,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^XZ$zpl$),
  (2, 'Etiqueta de erro de pesagem (ZPL)', 'ERRO', 1,
   $sql$SELECT pa.id_producao_automatica AS numero,
       substr(pa.mensagem_erro, 1, 10) AS codigo_erro,
       trim(substr(pa.mensagem_erro, 12)) AS texto_erro,
       to_char(pa.data_criacao, 'DD/MM/YYYY HH24:MI:SS') AS data_hora,
       -- Its block on the label holds it in two lines even in the widest letters: a
       -- longer controller text is cut (the log row keeps it whole).
       CASE WHEN length(pa.string_plc) > 36 THEN left(pa.string_plc, 33) || '...'
            ELSE pa.string_plc END AS string_plc,
       COALESCE(l.descricao, 'TODAS') AS linha
  FROM korva_pcp.producao_automatica pa
  LEFT JOIN korva_pcp.linha_producao l ON l.id_linha_producao = pa.id_linha_producao
 WHERE pa.id_producao_automatica = CAST(:NUMERO_CAIXA AS bigint)$sql$, 1, 1,
   $zpl$^XA
^CI28
^PW812
^LL609
^FO30,20^A0N,60,60^FDCAIXA REJEITADA^FS
^FO30,100^A0N,40,40^FD<<CODIGO_ERRO>>^FS
^FO30,150^FB750,4,6,L,0^A0N,30,30^FD<<TEXTO_ERRO>>^FS
^FO30,300^A0N,26,26^FD<<LINHA>>   <<DATA_HORA>>^FS
^FO30,340^FB752,2,0,L,0^A0N,26,26^FDLeitura: <<STRING_PLC>>^FS
^FO30,400^BY3^BCN,120,Y,N,N^FD<<NUMERO>>^FS
^XZ$zpl$,
   $zpl$^XA
^CI28
^PW1218
^LL914
^FO45,30^A0N,90,90^FDCAIXA REJEITADA^FS
^FO45,150^A0N,60,60^FD<<CODIGO_ERRO>>^FS
^FO45,225^FB1125,4,9,L,0^A0N,45,45^FD<<TEXTO_ERRO>>^FS
^FO45,450^A0N,39,39^FD<<LINHA>>   <<DATA_HORA>>^FS
^FO45,510^FB1128,2,0,L,0^A0N,39,39^FDLeitura: <<STRING_PLC>>^FS
^FO45,600^BY4^BCN,180,Y,N,N^FD<<NUMERO>>^FS
^XZ$zpl$,
   $zpl$^XA
^CI28
^PW2436
^LL1827
^FO90,60^A0N,180,180^FDCAIXA REJEITADA^FS
^FO90,300^A0N,120,120^FD<<CODIGO_ERRO>>^FS
^FO90,450^FB2250,4,18,L,0^A0N,90,90^FD<<TEXTO_ERRO>>^FS
^FO90,900^A0N,78,78^FD<<LINHA>>   <<DATA_HORA>>^FS
^FO90,1020^FB2256,2,0,L,0^A0N,78,78^FDLeitura: <<STRING_PLC>>^FS
^FO90,1200^BY9^BCN,360,Y,N,N^FD<<NUMERO>>^FS
^XZ$zpl$),
  (3, 'Etiqueta de caixa (registros)', 'CAIXA', 1,
   $sql$SELECT p.descricao AS "DESCRICAO",
       le.peso AS "PESO",
       le.data_validade AS "DATA_VALIDADE",
       le.numero_caixa AS "NUMERO_CAIXA"
  FROM korva_pcp.lote_entrada le
  JOIN korva_ven.produto p ON p.sequencial_produto = le.sequencial_produto
 WHERE le.numero_caixa = :NUMERO_CAIXA
 ORDER BY le.id_lote_entrada DESC
 LIMIT 1$sql$, 1, 0, NULL, NULL, NULL)
ON CONFLICT (id_layout_exp) DO UPDATE
  SET descricao = EXCLUDED.descricao, tipo = EXCLUDED.tipo, id_idioma = EXCLUDED.id_idioma,
      sql = EXCLUDED.sql, ativo = EXCLUDED.ativo, novo_layout = EXCLUDED.novo_layout,
      layout_etiqueta = EXCLUDED.layout_etiqueta,
      layout_etiqueta_300dpi = EXCLUDED.layout_etiqueta_300dpi,
      layout_etiqueta_600dpi = EXCLUDED.layout_etiqueta_600dpi;

-- Records of layout 3: one output line each; each line's fields are joined.
INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES
  (31, 3, 1, 0), (32, 3, 2, 0), (33, 3, 3, 0), (34, 3, 4, 0), (35, 3, 5, 0), (36, 3, 6, 0)
ON CONFLICT (id_layout_exp_registro) DO UPDATE
  SET id_layout_exp = EXCLUDED.id_layout_exp, ordem = EXCLUDED.ordem, fixo = EXCLUDED.fixo;

INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato,
  tamanho, conteudo, nome, elimina_espaco_vazio)
VALUES
  (311, 31, 1, 'C', NULL, NULL, '^XA^CI28', 'inicio', 1),
  (321, 32, 1, 'C', NULL, NULL, '^FO30,30^A0N,40,40^FD', 'posicao descricao', 0),
  (322, 32, 2, 'V', NULL, 60, 'DESCRICAO', 'descricao', 1),
  (323, 32, 3, 'C', NULL, NULL, '^FS', 'fim campo', 1),
  (331, 33, 1, 'C', NULL, NULL, '^FO30,90^A0N,30,30^FDPeso: ', 'posicao peso', 0),
  (332, 33, 2, 'V', '999G990D000', 12, 'PESO', 'peso', 1),
  (333, 33, 3, 'C', NULL, NULL, ' kg^FS', 'fim campo', 0),
  (341, 34, 1, 'C', NULL, NULL, '^FO30,140^A0N,30,30^FDValidade: ', 'posicao validade', 0),
  (342, 34, 2, 'V', 'DD/MM/YYYY', 10, 'DATA_VALIDADE', 'validade', 1),
  (343, 34, 3, 'C', NULL, NULL, '^FS', 'fim campo', 1),
  (351, 35, 1, 'C', NULL, NULL, '^FO30,190^BY3^BCN,100,Y,N,N^FD', 'codigo de barras', 0),
  (352, 35, 2, 'V', NULL, 30, 'NUMERO_CAIXA', 'numero da caixa', 1),
  (353, 35, 3, 'C', NULL, NULL, '^FS', 'fim campo', 1),
  (361, 36, 1, 'C', NULL, NULL, '^XZ', 'fim', 1)
ON CONFLICT (id_layout_exp_campo) DO UPDATE
  SET id_layout_exp_registro = EXCLUDED.id_layout_exp_registro, ordem = EXCLUDED.ordem, tipo = EXCLUDED.tipo,
      formato = EXCLUDED.formato, tamanho = EXCLUDED.tamanho, conteudo = EXCLUDED.conteudo,
      nome = EXCLUDED.nome, elimina_espaco_vazio = EXCLUDED.elimina_espaco_vazio;
