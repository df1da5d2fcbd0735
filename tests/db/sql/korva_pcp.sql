-- Production-schema routines.
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'E');
INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa) VALUES (1, 1);
INSERT INTO korva_mat.tipo_movimentacao (codigo_tipo_movimentacao, codigo_especie) VALUES (1, 'PRD');
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto) VALUES (1, '1001');
INSERT INTO korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao) VALUES (1, 1, 'L1');
INSERT INTO korva_pcp.turno (id_turno, hora_inicio, hora_fim) VALUES
  (1, to_char(LOCALTIMESTAMP - interval '1 hour', 'HH24:MI'), to_char(LOCALTIMESTAMP + interval '1 hour', 'HH24:MI')),
  (2, to_char(LOCALTIMESTAMP + interval '1 hour', 'HH24:MI'), to_char(LOCALTIMESTAMP + interval '2 hour', 'HH24:MI')),
  (3, '06:00', '06:00');
INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, situacao, id_turno) VALUES
  (10, 1, 1, 'A', NULL), (11, 1, 1, 'A', 1), (12, 1, 1, 'A', 2), (13, 1, 1, 'A', 3), (14, 1, 1, 'C', NULL);
INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao) VALUES (1, 1, 'ESTACAO01');
INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, porta) VALUES (1, 1, 'COM1');

-- setar_porta_serial_balanca
DO $$
BEGIN
  PERFORM korva_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca(1, ' com7 ');
  IF (SELECT porta FROM korva_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = 1) <> 'COM7' THEN
    RAISE EXCEPTION 'port not stored';
  END IF;
  PERFORM korva_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca(1, '  ');
  IF (SELECT porta FROM korva_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = 1) <> 'COM7' THEN
    RAISE EXCEPTION 'blank port must change nothing';
  END IF;
  BEGIN
    PERFORM korva_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca(99, 'COM3');
    RAISE EXCEPTION 'unknown item accepted';
  EXCEPTION WHEN no_data_found THEN NULL;
  END;
END
$$;

-- etiqueta_lote
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT * FROM (VALUES
      ('DDMMAA-SSS',          '140224-007'),
      (NULL,                  '140224-007'),
      ('  ',                  '140224-007'),
      ('"L"DDDYY-PPPPPP-SS',  'L04524-001234-07'),
      ('AAAA/MM/DD P S',      '2024/02/14 1234 7'),
      ('LOTE "SS" S',         'LOTE SS 7'),
      ('SS',                  '07')
    ) v(formato, esperado)
  LOOP
    IF korva_pcp.pkg_lote_separacao_etiqueta_lote('2024-02-14 15:00', '1234', 7, r.formato) IS DISTINCT FROM r.esperado THEN
      RAISE EXCEPTION 'etiqueta_lote(%) = %, expected %', r.formato,
        korva_pcp.pkg_lote_separacao_etiqueta_lote('2024-02-14 15:00', '1234', 7, r.formato), r.esperado;
    END IF;
  END LOOP;
  IF korva_pcp.pkg_lote_separacao_etiqueta_lote(NULL, '1', 1, 'SS') IS NOT NULL THEN
    RAISE EXCEPTION 'no date must give NULL';
  END IF;
END
$$;

-- visualizaopturno: 1 inside the order's shift, 0 outside, NULL without shift
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT * FROM (VALUES
      (10, 'I', NULL), (11, 'I', 1), (12, 'I', 0), (13, 'I', 1), (99, 'I', NULL), (12, 'X', 1)
    ) v(ordem, tipo, esperado)
  LOOP
    IF korva_pcp.pkg_linha_producao_visualizaopturno(r.ordem, 1, r.tipo) IS DISTINCT FROM r.esperado THEN
      RAISE EXCEPTION 'visualizaopturno(%, %) = %', r.ordem, r.tipo, korva_pcp.pkg_linha_producao_visualizaopturno(r.ordem, 1, r.tipo);
    END IF;
  END LOOP;
END
$$;

-- production-control situation of an order
INSERT INTO korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio, data_fim) VALUES
  (11, '2024-01-01 08:00', '2024-01-01 10:00'),
  (12, '2024-01-01 08:00', '2024-01-01 10:00'), (12, '2024-01-01 11:00', NULL);
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT * FROM (VALUES
      (10, 'Não Iniciada', 'N'), (11, 'Iniciada', 'A'), (12, 'Iniciada', 'S'), (14, 'Concluída', 'N'), (99, NULL, 'N')
    ) v(ordem, situacao, historico)
  LOOP
    IF korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(r.ordem) IS DISTINCT FROM r.situacao
       OR korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(r.ordem) IS DISTINCT FROM r.historico THEN
      RAISE EXCEPTION 'situacao(%) = %/%', r.ordem, korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(r.ordem),
        korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(r.ordem);
    END IF;
  END LOOP;
END
$$;

-- conta_corrente_lote.incluir with the twelve values of a replaced box
INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, tipo_movimento,
  id_tabela_pcp, id_linha_producao, nome_terminal)
VALUES (100, '00000001001', 1, 20.5, 1, 10, 1, 'ESTACAO01'), (101, '00000002001', 1, 19, 1, 10, 1, 'ESTACAO01');
DO $$
DECLARE
  id bigint;
  c korva_pcp.conta_corrente_lote%ROWTYPE;
BEGIN
  id := korva_pcp.pkg_conta_corrente_lote_incluir(100, NULL, 1, 1, '00000001001', '2024-02-14', 20.5, 100, 1, 'PRD', 'S', 0);
  SELECT * INTO c FROM korva_pcp.conta_corrente_lote WHERE id_conta_corrente_lote = id;
  IF c.id_lote_entrada <> 100 OR c.entrada_saida <> 'S' OR c.peso <> 20.5 OR c.codigo_almoxarifado <> 1
     OR c.data_criacao <> LOCALTIMESTAMP(0) OR c.estorno <> 0 OR c.id_documento <> 100 THEN
    RAISE EXCEPTION 'conta_corrente_lote row wrong';
  END IF;
  BEGIN
    PERFORM korva_pcp.pkg_conta_corrente_lote_incluir(100, NULL, 1, 1, 'x', NULL, 1, NULL, 1, 'PRD', 'X', 0);
    RAISE EXCEPTION 'direction X accepted';
  EXCEPTION WHEN check_violation THEN NULL;
  END;
END
$$;

-- Cancelled print: the box record deleted under the cancel flag is recorded
-- with its reason; the flag is cleared; the production log loses the box id.
INSERT INTO korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, origem_automatica)
VALUES (1, 1, 123, 100, 0), (2, 1, 124, 101, 1);
SELECT korva_pcp.pkg_lote_entrada_cancelar_impressao(100, '04-Falha na impressão');
DELETE FROM korva_pcp.lote_entrada WHERE id_lote_entrada = 101;   -- an ordinary delete
DO $$
BEGIN
  IF (SELECT string_agg(id_lote_entrada || ':' || motivo || ':' || numero_caixa || ':' || nome_terminal, ';')
        FROM korva_pcp.lote_entrada_nao_impresso) IS DISTINCT FROM '100:04-Falha na impressão:00000001001:ESTACAO01' THEN
    RAISE EXCEPTION 'cancelled print not recorded (or an ordinary delete was): %',
      (SELECT string_agg(id_lote_entrada::text, ';') FROM korva_pcp.lote_entrada_nao_impresso);
  END IF;
  IF current_setting('korva_pcp.v_cancelando_impressao', true) <> '0' THEN
    RAISE EXCEPTION 'cancel flag left set';
  END IF;
  IF EXISTS (SELECT 1 FROM korva_pcp.lote_entrada WHERE id_lote_entrada IN (100, 101))
     OR EXISTS (SELECT 1 FROM korva_pcp.producao_automatica WHERE id_lote_entrada IS NOT NULL)
     OR EXISTS (SELECT 1 FROM korva_pcp.conta_corrente_lote) THEN
    RAISE EXCEPTION 'box or its references left behind';
  END IF;
END
$$;

-- The flags set by hand, as the module's block does, drive the same trigger;
-- a failing delete clears the flag.
INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa) VALUES (102, 'A'), (103, 'B');
INSERT INTO korva_pcp.segunda_via (id_lote_entrada, estacao) VALUES (102, 'ESTACAO01');
SELECT korva_pcp.pkg_lote_entrada_setar_cancelamento(1, '02-Etiqueta não impressa');
DELETE FROM korva_pcp.lote_entrada WHERE id_lote_entrada = 102;
SELECT korva_pcp.pkg_lote_entrada_setar_cancelamento(0, NULL);
CREATE FUNCTION pg_temp.impede() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'bloqueado'; END $$;
CREATE TRIGGER impede BEFORE DELETE ON korva_pcp.lote_entrada FOR EACH ROW WHEN (OLD.id_lote_entrada = 103)
  EXECUTE FUNCTION pg_temp.impede();
DO $$
BEGIN
  BEGIN
    PERFORM korva_pcp.pkg_lote_entrada_cancelar_impressao(103, '05-x');
    RAISE EXCEPTION 'failing delete reported as success';
  EXCEPTION WHEN raise_exception THEN
    IF SQLERRM <> 'bloqueado' THEN RAISE; END IF;
  END;
  IF current_setting('korva_pcp.v_cancelando_impressao', true) <> '0' THEN
    RAISE EXCEPTION 'cancel flag left set after a failure';
  END IF;
  IF (SELECT motivo FROM korva_pcp.lote_entrada_nao_impresso WHERE id_lote_entrada = 102) IS DISTINCT FROM '02-Etiqueta não impressa'
     OR EXISTS (SELECT 1 FROM korva_pcp.lote_entrada_nao_impresso WHERE id_lote_entrada = 103) THEN
    RAISE EXCEPTION 'manual flags not honoured';
  END IF;
END
$$;
