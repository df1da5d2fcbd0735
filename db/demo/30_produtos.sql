-- Demo plant: packages, product structure, products, destinations
-- and the export sales order.
--   product 1001 -> line 1 (serial scale and reader)
--   product 1002 -> line 2 (Aplipack; codes fit its six-digit field)
--   product 1003 -> line 3 (Torfresma)
--   product 1004 -> line 4 (Asuan)
--   product 2001 -> line 1, export order (lot separation and sampling)
--   product 3001 -> line 1, record-kind label layout 3

INSERT INTO korva_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica) VALUES
  (1, 'Caixa de papelão 20 kg', 0.800, 0, NULL),
  (2, 'Caixa de papelão com saco plástico', 0.800, 1, 0.050)
ON CONFLICT (id_embalagem) DO UPDATE
  SET descricao = EXCLUDED.descricao, peso = EXCLUDED.peso,
      utiliza_embalagem_plastica = EXCLUDED.utiliza_embalagem_plastica,
      peso_embalagem_plastica = EXCLUDED.peso_embalagem_plastica;

INSERT INTO korva_ven.linha (codigo_linha, descricao, origem) VALUES (1, 'Cortes bovinos', 'P')
ON CONFLICT (codigo_linha) DO UPDATE SET descricao = EXCLUDED.descricao, origem = EXCLUDED.origem;

INSERT INTO korva_pcp.familia (id_familia, descricao) VALUES (1, 'Bovinos')
ON CONFLICT (id_familia) DO UPDATE SET descricao = EXCLUDED.descricao;
INSERT INTO korva_pcp.grupo (id_grupo, descricao, id_familia) VALUES (1, 'Cortes bovinos', 1)
ON CONFLICT (id_grupo) DO UPDATE SET descricao = EXCLUDED.descricao, id_familia = EXCLUDED.id_familia;

INSERT INTO korva_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado)
SELECT v.*, 1 FROM (VALUES
  (1001::bigint, 'Contrafilé bovino congelado', 1::bigint),
  (1002, 'Picanha bovina resfriada', 1),
  (1003, 'Acém bovino congelado', 1),
  (1004, 'Fígado bovino congelado', 1),
  (2001, 'Costela bovina exportação', 1),
  (3001, 'Cupim bovino resfriado', 3)) v
ON CONFLICT (codigo_material) DO UPDATE
  SET descricao = EXCLUDED.descricao, id_layout_exp = EXCLUDED.id_layout_exp,
      codigo_almoxarifado = EXCLUDED.codigo_almoxarifado;

INSERT INTO korva_pcp.familia_materia_prima (id_familia, codigo_material) VALUES (1, 1001)
ON CONFLICT DO NOTHING;

-- Standard 20 kg boxes (gross 21 kg); 2001 is a standard-weight product
-- (10 kg, +-0.2 kg) packed in plastic.
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_barra, id_embalagem, id_grupo,
  codigo_linha, codigo_material, codigo_almoxarifado, peso_liquido, peso_bruto, tara_producao, tara_peca,
  quantidade_embalagem, quantidade_caixa, dias_validade, calcula_validade_sobre, permite_peso_padrao, tipo_peso_padrao,
  variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, valida_producao_peso_padrao, especie_volume,
  tipo_classificacao, utiliza_gancheira, exige_etiqueta_interna, codigo_unidade_medida)
VALUES
  (1, '1001', 'CONTRAFILÉ BOVINO CONGELADO', '7890000010012', 1, 1, 1, 1001, 1, 20.000, 21.000, 0.800, 0.010, 1, 1, 365, 'E', 0, NULL, NULL, NULL, 0, 'CX', NULL, 0, 0, 'KG'),
  (2, '1002', 'PICANHA BOVINA RESFRIADA',    '7890000010029', 2, 1, 1, 1002, 1, 20.000, 21.000, 0.800, 0.010, 1, 1,  30, 'E', 0, NULL, NULL, NULL, 0, 'CX', NULL, 0, 0, 'KG'),
  (3, '1003', 'ACÉM BOVINO CONGELADO',       '7890000010036', 1, 1, 1, 1003, 1, 20.000, 21.000, 0.800, 0.000, 1, 1, 365, 'E', 0, NULL, NULL, NULL, 0, 'CX', NULL, 0, 0, 'KG'),
  (4, '1004', 'FÍGADO BOVINO CONGELADO',     '7890000010043', 1, 1, 1, 1004, 1, 20.000, 21.000, 0.800, 0.000, 1, 1, 365, 'E', 0, NULL, NULL, NULL, 0, 'CX', NULL, 0, 0, 'KG'),
  (5, '2001', 'COSTELA BOVINA EXPORTAÇÃO',   '7890000020011', 2, 1, 1, 2001, 1, 10.000, 11.000, 0.800, 0.000, 1, 1, 730, 'E', 1, 'V', 0.200, 0.200, 1, 'CX', NULL, 0, 0, 'KG'),
  (6, '3001', 'CUPIM BOVINO RESFRIADO',      '7890000030010', 1, 1, 1, 3001, 1, 20.000, 21.000, 0.800, 0.000, 1, 1,  30, 'E', 0, NULL, NULL, NULL, 0, 'CX', NULL, 0, 0, 'KG')
ON CONFLICT (sequencial_produto) DO UPDATE
  SET codigo_produto = EXCLUDED.codigo_produto, descricao = EXCLUDED.descricao, codigo_barra = EXCLUDED.codigo_barra,
      id_embalagem = EXCLUDED.id_embalagem, id_grupo = EXCLUDED.id_grupo, codigo_linha = EXCLUDED.codigo_linha,
      codigo_material = EXCLUDED.codigo_material, codigo_almoxarifado = EXCLUDED.codigo_almoxarifado,
      peso_liquido = EXCLUDED.peso_liquido, peso_bruto = EXCLUDED.peso_bruto, tara_producao = EXCLUDED.tara_producao,
      tara_peca = EXCLUDED.tara_peca, quantidade_embalagem = EXCLUDED.quantidade_embalagem,
      quantidade_caixa = EXCLUDED.quantidade_caixa, dias_validade = EXCLUDED.dias_validade,
      calcula_validade_sobre = EXCLUDED.calcula_validade_sobre, permite_peso_padrao = EXCLUDED.permite_peso_padrao,
      tipo_peso_padrao = EXCLUDED.tipo_peso_padrao, variacao_peso_padrao_minimo = EXCLUDED.variacao_peso_padrao_minimo,
      variacao_peso_padrao_maximo = EXCLUDED.variacao_peso_padrao_maximo,
      valida_producao_peso_padrao = EXCLUDED.valida_producao_peso_padrao, especie_volume = EXCLUDED.especie_volume,
      tipo_classificacao = EXCLUDED.tipo_classificacao, utiliza_gancheira = EXCLUDED.utiliza_gancheira,
      exige_etiqueta_interna = EXCLUDED.exige_etiqueta_interna, codigo_unidade_medida = EXCLUDED.codigo_unidade_medida;

-- Descriptions per label language (1 Portuguese, 2 Spanish, 3 English).
INSERT INTO korva_ven.produto_pcp (sequencial_produto, id_idioma, descricao)
SELECT p.sequencial_produto, 1, p.descricao FROM korva_ven.produto p WHERE p.sequencial_produto BETWEEN 1 AND 6
ON CONFLICT (sequencial_produto, id_idioma) DO UPDATE SET descricao = EXCLUDED.descricao;

-- Destinations: 1 domestic market (the default when an item has no sales
-- order); 2 EU export, with separation lots of at most 200 kg, closed after
-- half a day without boxes, sampling the first and the last box of each lot
-- plus one random box.
INSERT INTO korva_pec.destino_abate (id_destino_abate, descricao, sigla, mercado_interno, tipo_destino,
  utiliza_controle_peca, data_producao_data_abate, lote_abate_etiqueta, exige_etiqueta_interna, modelo_rastreabilidade,
  utiliza_separacao_lote, qtde_maxima_kg_lote, formatacao_lote, tempo_parada_lote, coleta_primeira_caixa_lote,
  coleta_ultima_caixa_lote, coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote, utiliza_coleta_lote,
  controle_lote_por_op, programado_op)
VALUES
  (1, 'Mercado interno', 'MI', 1, 'D', 0, 0, 0, 0, 'N', 0, NULL, NULL, NULL, 0, 0, 0, 0, 0, 0, 0),
  (2, 'Exportação União Europeia', 'UE', 0, 'E', 0, 0, 0, 0, 'S', 1, 200.000, 'DDMMAA-SSS', 0.5, 1, 1, 1, 1, 1, 0, 0)
ON CONFLICT (id_destino_abate) DO UPDATE
  SET descricao = EXCLUDED.descricao, sigla = EXCLUDED.sigla, mercado_interno = EXCLUDED.mercado_interno,
      tipo_destino = EXCLUDED.tipo_destino, utiliza_controle_peca = EXCLUDED.utiliza_controle_peca,
      data_producao_data_abate = EXCLUDED.data_producao_data_abate, lote_abate_etiqueta = EXCLUDED.lote_abate_etiqueta,
      exige_etiqueta_interna = EXCLUDED.exige_etiqueta_interna, modelo_rastreabilidade = EXCLUDED.modelo_rastreabilidade,
      utiliza_separacao_lote = EXCLUDED.utiliza_separacao_lote, qtde_maxima_kg_lote = EXCLUDED.qtde_maxima_kg_lote,
      formatacao_lote = EXCLUDED.formatacao_lote, tempo_parada_lote = EXCLUDED.tempo_parada_lote,
      coleta_primeira_caixa_lote = EXCLUDED.coleta_primeira_caixa_lote,
      coleta_ultima_caixa_lote = EXCLUDED.coleta_ultima_caixa_lote,
      coleta_aleatoria_caixa_lote = EXCLUDED.coleta_aleatoria_caixa_lote,
      qtde_caixa_coleta_lote = EXCLUDED.qtde_caixa_coleta_lote, utiliza_coleta_lote = EXCLUDED.utiliza_coleta_lote,
      controle_lote_por_op = EXCLUDED.controle_lote_por_op, programado_op = EXCLUDED.programado_op;

INSERT INTO korva_ven.ordem_venda (id_ordem_venda, id_destino_abate, cliente) VALUES (1, 2, 'EU Meat Import BV')
ON CONFLICT (id_ordem_venda) DO UPDATE SET id_destino_abate = EXCLUDED.id_destino_abate, cliente = EXCLUDED.cliente;

INSERT INTO korva_pcp.processo (id_processo, descricao) VALUES (1, 'EMBALAGEM')
ON CONFLICT (id_processo) DO UPDATE SET descricao = EXCLUDED.descricao;
