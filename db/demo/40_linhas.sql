-- Demo plant: the four automated lines, who may run them, and the
-- workstation ESTACAO01.
--   line 1  LINHA 01 - BALANÇA E LEITOR SERIAL  no conveyor supplier: serial
--           scale on COM3 and barcode reader on COM4 of the workstation
--   line 2  LINHA 02 - APLIPACK   the module connects to 127.0.0.1:9602
--   line 3  LINHA 03 - TORFRESMA  the controller connects to the module's port 9601
--   line 4  LINHA 04 - ASUAN      OPC items named in the workstation row
-- All of company 1, process type 'D' (origin 'P'), 7 s weighing window, error
-- labels with layout 2, boxes stored in location 1, factory codes 1..4.

INSERT INTO korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa,
  utiliza_esteira_automatizada, fornecedor_esteira_automat, host_automatizacao, port_automatizacao,
  timeout_pesagem, imprime_etiqueta_erro, id_layout_pre_etq_erro, id_layout_pre_etq_produto,
  layout_pre_etq_quantidade, tipo_processo, codigo_almoxarifado_producao, codigo_fabrica,
  desativar_controle_pc_produz, permite_selecionar_op)
VALUES
  (1, 1, 'LINHA 01 - BALANÇA E LEITOR SERIAL', 1, 1, NULL,        NULL,        NULL, 7000, 1, 2, NULL, NULL, 'D', 1, 1, 1, 0),
  (2, 1, 'LINHA 02 - APLIPACK',                1, 1, 'Aplipack',  '127.0.0.1', 9602, 7000, 1, 2, NULL, NULL, 'D', 1, 2, 1, 0),
  (3, 1, 'LINHA 03 - TORFRESMA',               1, 1, 'Torfresma', '127.0.0.1', 9601, 7000, 1, 2, NULL, NULL, 'D', 1, 3, 1, 0),
  (4, 1, 'LINHA 04 - ASUAN',                   1, 1, 'Asuan',     NULL,        NULL, 7000, 1, 2, NULL, NULL, 'D', 1, 4, 1, 0)
ON CONFLICT (id_linha_producao) DO UPDATE
  SET codigo_empresa = EXCLUDED.codigo_empresa, descricao = EXCLUDED.descricao, ativa = EXCLUDED.ativa,
      utiliza_esteira_automatizada = EXCLUDED.utiliza_esteira_automatizada,
      fornecedor_esteira_automat = EXCLUDED.fornecedor_esteira_automat,
      host_automatizacao = EXCLUDED.host_automatizacao, port_automatizacao = EXCLUDED.port_automatizacao,
      timeout_pesagem = EXCLUDED.timeout_pesagem, imprime_etiqueta_erro = EXCLUDED.imprime_etiqueta_erro,
      id_layout_pre_etq_erro = EXCLUDED.id_layout_pre_etq_erro,
      id_layout_pre_etq_produto = EXCLUDED.id_layout_pre_etq_produto,
      layout_pre_etq_quantidade = EXCLUDED.layout_pre_etq_quantidade, tipo_processo = EXCLUDED.tipo_processo,
      codigo_almoxarifado_producao = EXCLUDED.codigo_almoxarifado_producao,
      codigo_fabrica = EXCLUDED.codigo_fabrica,
      desativar_controle_pc_produz = EXCLUDED.desativar_controle_pc_produz,
      permite_selecionar_op = EXCLUDED.permite_selecionar_op;

-- One packing process with manual exit weighing on every line.
INSERT INTO korva_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia, pesagem_entrada,
  pesagem_saida, agrupar, imprimir_etiqueta, codigo_almoxarifado)
SELECT l, 1, 1, 'A', 'M', 'EMB', 1, 1 FROM generate_series(1, 4) l
ON CONFLICT (id_linha_producao, id_processo) DO UPDATE
  SET sequencia = EXCLUDED.sequencia, pesagem_entrada = EXCLUDED.pesagem_entrada,
      pesagem_saida = EXCLUDED.pesagem_saida, agrupar = EXCLUDED.agrupar,
      imprimir_etiqueta = EXCLUDED.imprimir_etiqueta, codigo_almoxarifado = EXCLUDED.codigo_almoxarifado;

-- Database users allowed on every line. The server reports user names in
-- lower case and the module may compare them as they are or upper-cased
-- (the ERP stores them upper case); after SET ROLE korva_user the current
-- user is the role itself. Both spellings of the login user that loads the
-- demo, of postgres and of korva_user are allowed.
INSERT INTO korva_pcp.usuario_linha_producao (usuario, id_linha_producao)
SELECT DISTINCT u, l
  FROM unnest(ARRAY[session_user::text, upper(session_user::text), 'postgres', 'POSTGRES',
                    'korva_user', 'KORVA_USER']) u,
       generate_series(1, 4) l
ON CONFLICT DO NOTHING;

-- Scale model with the generic text protocol.
INSERT INTO korva_pcp.balanca (id_balanca, nome_modelo_balanca, descricao, rotina, forma_envio_peso,
  posicao_inicio_seq_pesagem, tamanho_seq_pesagem)
VALUES (1, 'GENERICA', 'Balança genérica (texto)', 'G', 0, NULL, NULL)
ON CONFLICT (id_balanca) DO UPDATE
  SET nome_modelo_balanca = EXCLUDED.nome_modelo_balanca, descricao = EXCLUDED.descricao, rotina = EXCLUDED.rotina,
      forma_envio_peso = EXCLUDED.forma_envio_peso, posicao_inicio_seq_pesagem = EXCLUDED.posicao_inicio_seq_pesagem,
      tamanho_seq_pesagem = EXCLUDED.tamanho_seq_pesagem;

-- Workstation ESTACAO01: scale on COM3 (9600 8N1, STX ... ETX frames kept in
-- the packet, so the weight is the 6 characters after the STX, with 3 implied
-- decimals, stable after 3 equal
-- readings), barcode reader on COM4 (9600 8N1, frames end with CR), ZPL
-- printer at tcp://127.0.0.1:9100 (203 dpi), and the Asuan OPC items: the endpoint of the
-- Asuan simulator (tools/sim/asuan, port 4841) and its browse paths.
INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, balanca,
  armazena_buffer, bits_dados, bits_parada, bits_segundos, caracter_estab, caracter_zerada, controle_fluxo,
  fim_string, inicio_string, intervalo_peso, numero_decimais, paridade, porta, posicoes_estab, posicoes_peso,
  quantidade_verificacao_peso, sleep, tamanho_string, utiliza_estabilizacao_balanca, variacao_verificacao_peso,
  utiliza_estabilizacao_balancao,
  porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor,
  bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, enviar_feedback_leitor_serial, ativa_leitor_2,
  utiliza_leitor_ph, usa_spool_impressao_etiqueta, terminal_sem_porta_serial, utiliza_rfid, equip_clas_utiliza,
  trocar_prod_balanca_zerada, porta_impressora_1, porta_impressora_2, terminal_dif, resolucao_impressora_zebra,
  plc_comunicacao, plc_tag_server, plc_tag_identificador, plc_tag_read_item1, plc_tag_write_item1)
VALUES (1, 1, 'ESTACAO01', 'GENERICA',
  0, 8, 1, 9600, NULL, NULL, 'NENHUM',
  3, 2, 0, 3, 'NENHUM', 'COM3', NULL, 2,
  3, 0, 6, 0, 0,
  0,
  'COM4', 'SERIAL', NULL, E'\r', 9600, 8,
  1, 'NENHUM', 'NENHUM', 0, 0,
  0, 0, 0, 0, 0,
  0, 'tcp://127.0.0.1:9100', NULL, 0, '1',
  'OPC', 'opc.tcp://127.0.0.1:4841', 'Linha4/DTR', 'Linha4/Data', 'Linha4/DSR')
ON CONFLICT (id_parametro_balanca) DO UPDATE
  SET codigo_empresa = EXCLUDED.codigo_empresa, estacao = EXCLUDED.estacao, balanca = EXCLUDED.balanca,
      armazena_buffer = EXCLUDED.armazena_buffer, bits_dados = EXCLUDED.bits_dados,
      bits_parada = EXCLUDED.bits_parada, bits_segundos = EXCLUDED.bits_segundos,
      caracter_estab = EXCLUDED.caracter_estab, caracter_zerada = EXCLUDED.caracter_zerada,
      controle_fluxo = EXCLUDED.controle_fluxo, fim_string = EXCLUDED.fim_string,
      inicio_string = EXCLUDED.inicio_string, intervalo_peso = EXCLUDED.intervalo_peso,
      numero_decimais = EXCLUDED.numero_decimais, paridade = EXCLUDED.paridade, porta = EXCLUDED.porta,
      posicoes_estab = EXCLUDED.posicoes_estab, posicoes_peso = EXCLUDED.posicoes_peso,
      quantidade_verificacao_peso = EXCLUDED.quantidade_verificacao_peso, sleep = EXCLUDED.sleep,
      tamanho_string = EXCLUDED.tamanho_string,
      utiliza_estabilizacao_balanca = EXCLUDED.utiliza_estabilizacao_balanca,
      variacao_verificacao_peso = EXCLUDED.variacao_verificacao_peso,
      utiliza_estabilizacao_balancao = EXCLUDED.utiliza_estabilizacao_balancao,
      porta_leitor = EXCLUDED.porta_leitor, tipo_leitor = EXCLUDED.tipo_leitor,
      string_inicio_leitor = EXCLUDED.string_inicio_leitor, string_fim_leitor = EXCLUDED.string_fim_leitor,
      bits_segundos_leitor = EXCLUDED.bits_segundos_leitor, bits_dados_leitor = EXCLUDED.bits_dados_leitor,
      bits_parada_leitor = EXCLUDED.bits_parada_leitor, paridade_leitor = EXCLUDED.paridade_leitor,
      controle_fluxo_leitor = EXCLUDED.controle_fluxo_leitor,
      enviar_feedback_leitor_serial = EXCLUDED.enviar_feedback_leitor_serial,
      ativa_leitor_2 = EXCLUDED.ativa_leitor_2, utiliza_leitor_ph = EXCLUDED.utiliza_leitor_ph,
      usa_spool_impressao_etiqueta = EXCLUDED.usa_spool_impressao_etiqueta,
      terminal_sem_porta_serial = EXCLUDED.terminal_sem_porta_serial, utiliza_rfid = EXCLUDED.utiliza_rfid,
      equip_clas_utiliza = EXCLUDED.equip_clas_utiliza,
      trocar_prod_balanca_zerada = EXCLUDED.trocar_prod_balanca_zerada,
      porta_impressora_1 = EXCLUDED.porta_impressora_1, porta_impressora_2 = EXCLUDED.porta_impressora_2,
      terminal_dif = EXCLUDED.terminal_dif, resolucao_impressora_zebra = EXCLUDED.resolucao_impressora_zebra,
      plc_comunicacao = EXCLUDED.plc_comunicacao, plc_tag_server = EXCLUDED.plc_tag_server,
      plc_tag_identificador = EXCLUDED.plc_tag_identificador, plc_tag_read_item1 = EXCLUDED.plc_tag_read_item1,
      plc_tag_write_item1 = EXCLUDED.plc_tag_write_item1;

-- The station's one scale: the default item, serial, on COM3, port confirmed
-- (no search), every reading stable (protocol 1).
INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao,
  comunicacao, porta, detectar_porta_serial, comando_leitura_balanca, protocolo_captura_peso, tamanho_buffer)
VALUES (1, 1, 1, 1, 'S', 'COM3', 0, 0, 1, 0)
ON CONFLICT (id_parametro_balanca_item) DO UPDATE
  SET id_parametro_balanca = EXCLUDED.id_parametro_balanca, id_balanca = EXCLUDED.id_balanca,
      padrao = EXCLUDED.padrao, comunicacao = EXCLUDED.comunicacao, porta = EXCLUDED.porta,
      detectar_porta_serial = EXCLUDED.detectar_porta_serial,
      comando_leitura_balanca = EXCLUDED.comando_leitura_balanca,
      protocolo_captura_peso = EXCLUDED.protocolo_captura_peso, tamanho_buffer = EXCLUDED.tamanho_buffer;
