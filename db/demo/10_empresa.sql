-- Demo plant: the company (code 1) and its parameters.
-- Every demo file is an upsert: loading the demo again (scripts/pg load) puts
-- the demo rows back to these values and keeps whatever else was recorded.

INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, sif, logotipo)
VALUES (1, 'Frigorífico Demonstração Ltda', 1234,
        -- 32x32 PNG: red square on white
        decode('iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAIAAAD8GO2jAAAAWklEQVR42mP4T2PAMGoBSRZ0S0nB0QEDAzgiVZywBZSYDuQSsIBC0wlYQLnp+CygiulEWUBhbBOwgPK0hM8CqqTU0Xwwmg9G88FoPhjNB6P5AK8Fo03HAbEAAOJmVgpv8++HAAAAAElFTkSuQmCC', 'base64'))
ON CONFLICT (codigo_empresa) DO UPDATE
  SET razao_social = EXCLUDED.razao_social, sif = EXCLUDED.sif, logotipo = EXCLUDED.logotipo;

INSERT INTO korva.config_korva (id_config_korva, utiliza_rendimento) VALUES (1, 0)
ON CONFLICT (id_config_korva) DO UPDATE SET utiliza_rendimento = EXCLUDED.utiliza_rendimento;

INSERT INTO korva.empresas_permitidas (codigo_empresa) VALUES (1) ON CONFLICT DO NOTHING;

INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES
  (1, 1, 'Câmara de estocagem de produção'),
  (2, 1, 'Expedição')
ON CONFLICT (codigo_almoxarifado) DO UPDATE
  SET codigo_empresa = EXCLUDED.codigo_empresa, descricao = EXCLUDED.descricao;

INSERT INTO korva_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque) VALUES (1, 5)
ON CONFLICT (codigo_empresa) DO UPDATE SET dias_futuros_estoque = EXCLUDED.dias_futuros_estoque;

-- Stock movement types: production, reprocessing, reclassification.
INSERT INTO korva_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie) VALUES
  (1, 'Entrada de produção', 'PRD'),
  (2, 'Reprocessamento', 'REP'),
  (3, 'Reclassificação', 'RCL')
ON CONFLICT (codigo_tipo_movimentacao) DO UPDATE
  SET descricao = EXCLUDED.descricao, codigo_especie = EXCLUDED.codigo_especie;

-- Production parameters. The production day is the calendar day
-- (hora_inicio_dia NULL); no default order; production control off.
INSERT INTO korva_pcp.parametros (codigo_empresa, producao, reprocessamento, reclassificacao,
  hora_inicio_dia, atualiza_tara_embalagem, informar_layout_reprocesso, tara_carretilha, tara_gancheira,
  id_tabela_pcp, utiliza_controle_producao)
VALUES (1, 1, 2, 3, NULL, 0, 0, 0.500, 0.300, NULL, 0)
ON CONFLICT (codigo_empresa) DO UPDATE
  SET producao = EXCLUDED.producao, reprocessamento = EXCLUDED.reprocessamento,
      reclassificacao = EXCLUDED.reclassificacao, hora_inicio_dia = EXCLUDED.hora_inicio_dia,
      atualiza_tara_embalagem = EXCLUDED.atualiza_tara_embalagem,
      informar_layout_reprocesso = EXCLUDED.informar_layout_reprocesso,
      tara_carretilha = EXCLUDED.tara_carretilha, tara_gancheira = EXCLUDED.tara_gancheira,
      id_tabela_pcp = EXCLUDED.id_tabela_pcp, utiliza_controle_producao = EXCLUDED.utiliza_controle_producao;

-- Box numbers: eight digits plus the line's factory code (e.g. 00000123001).
INSERT INTO korva_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa)
VALUES (1, '00000000', 1)
ON CONFLICT (codigo_empresa) DO UPDATE
  SET formato_numero_caixa = EXCLUDED.formato_numero_caixa, imprime_empresa = EXCLUDED.imprime_empresa;

INSERT INTO korva_pec.parametros (codigo_empresa, habilitado_ue) VALUES (1, 0)
ON CONFLICT (codigo_empresa) DO UPDATE SET habilitado_ue = EXCLUDED.habilitado_ue;

-- Lot parameter used by the order items.
INSERT INTO korva_pcp.parametro_lote (id_parametro_lote, numero_lote, operacao) VALUES (1, '1', 'PR')
ON CONFLICT (id_parametro_lote) DO UPDATE
  SET numero_lote = EXCLUDED.numero_lote, operacao = EXCLUDED.operacao;
