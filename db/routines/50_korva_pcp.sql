-- Production-schema routines (packages of korva_pcp, flattened as
-- <package>_<routine>).

-- Stores the serial port found for a scale item (upper case, trimmed). A blank
-- port changes nothing; an unknown item is an error, so a lost write is never
-- taken for a stored one.
CREATE OR REPLACE FUNCTION korva_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca(
  p_id_parametro_balanca_item numeric, p_porta varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF NULLIF(trim(p_porta), '') IS NULL THEN
    RETURN;
  END IF;
  UPDATE korva_pcp.parametro_balanca_item
     SET porta = upper(trim(p_porta))
   WHERE id_parametro_balanca_item = p_id_parametro_balanca_item;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Item de balança % não encontrado.', p_id_parametro_balanca_item
      USING ERRCODE = 'no_data_found';
  END IF;
END
$$;

-- Records one movement on the lot stock account of a box and returns its id.
-- Arguments in the ERP's order: box, stock movement (may be NULL), product,
-- stock location, box number, production date, weight, originating document,
-- movement type, movement species, 'E' (in) or 'S' (out), reversal flag.
CREATE OR REPLACE FUNCTION korva_pcp.pkg_conta_corrente_lote_incluir(
  p_id_lote_entrada numeric, p_id_movimento numeric, p_sequencial_produto numeric,
  p_codigo_almoxarifado numeric, p_numero_caixa varchar, p_data_producao timestamp,
  p_peso numeric, p_id_documento numeric, p_tipo_movimento numeric,
  p_especie_movimento varchar, p_entrada_saida varchar, p_estorno numeric) RETURNS bigint
LANGUAGE sql AS $$
  INSERT INTO korva_pcp.conta_corrente_lote
    (id_lote_entrada, id_movimento, sequencial_produto, codigo_almoxarifado, numero_caixa,
     data_producao, peso, id_documento, tipo_movimento, especie_movimento, entrada_saida, estorno)
  VALUES (p_id_lote_entrada, p_id_movimento, p_sequencial_produto, p_codigo_almoxarifado, p_numero_caixa,
          p_data_producao, p_peso, p_id_documento, p_tipo_movimento, p_especie_movimento,
          upper(p_entrada_saida), COALESCE(p_estorno, 0))
  RETURNING id_conta_corrente_lote;
$$;

-- Label text of an export separation lot, built from the destination's lot
-- format. Runs of letters in the format stand for: DD day, DDD day of the
-- year, MM month, AA/YY two-digit year, AAAA/YYYY year, P.. product code and
-- S.. lot sequence (zero-padded to the run's length when longer than one);
-- text in double quotes and any other character are copied. A blank format
-- gives DDMMAA-SSS.
CREATE OR REPLACE FUNCTION korva_pcp.pkg_lote_separacao_etiqueta_lote(
  p_data_lote timestamp, p_codigo_produto varchar, p_sequencia_lote numeric,
  p_formatacao_lote varchar) RETURNS varchar
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  formato text := COALESCE(NULLIF(trim(p_formatacao_lote), ''), 'DDMMAA-SSS');
  parte text;
  letra text;
  n integer;
  resultado text := '';
  sequencia text := trunc(p_sequencia_lote)::bigint::text;
BEGIN
  IF p_data_lote IS NULL THEN
    RETURN NULL;
  END IF;
  FOR parte IN SELECT m[1] FROM regexp_matches(formato, '("[^"]*"|([^"])\2*)', 'g') AS m LOOP
    letra := upper(left(parte, 1));
    n := length(parte);
    resultado := resultado || CASE
      WHEN letra = '"' THEN btrim(parte, '"')
      WHEN letra = 'D' AND n = 2 THEN to_char(p_data_lote, 'DD')
      WHEN letra = 'D' AND n = 3 THEN to_char(p_data_lote, 'DDD')
      WHEN letra = 'M' AND n = 2 THEN to_char(p_data_lote, 'MM')
      WHEN letra IN ('A', 'Y') AND n = 2 THEN to_char(p_data_lote, 'YY')
      WHEN letra IN ('A', 'Y') AND n = 4 THEN to_char(p_data_lote, 'YYYY')
      WHEN letra = 'P' THEN CASE WHEN length(COALESCE(p_codigo_produto, '')) >= n THEN COALESCE(p_codigo_produto, '')
                                 ELSE lpad(COALESCE(p_codigo_produto, ''), n, '0') END
      WHEN letra = 'S' THEN CASE WHEN length(COALESCE(sequencia, '')) >= n THEN COALESCE(sequencia, '')
                                 ELSE lpad(COALESCE(sequencia, ''), n, '0') END
      ELSE parte END;
  END LOOP;
  RETURN resultado;
END
$$;

-- May the order be worked now? For p_tipo 'I' (production entry): 1 when the
-- order's shift covers the current server time, 0 when it does not, NULL when
-- the order has no shift (no restriction) or does not exist. Shifts may run
-- past midnight; a shift whose start equals its end covers the whole day. The
-- line is accepted for the callers' sake: shifts belong to the order. Other
-- kinds of use are not restricted (1).
CREATE OR REPLACE FUNCTION korva_pcp.pkg_linha_producao_visualizaopturno(
  p_id_tabela_pcp numeric, p_id_linha_producao numeric, p_tipo varchar) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  t korva_pcp.turno%ROWTYPE;
  agora text := to_char(LOCALTIMESTAMP, 'HH24:MI');
BEGIN
  IF upper(COALESCE(p_tipo, '')) <> 'I' THEN
    RETURN 1;
  END IF;
  SELECT tu.* INTO t
    FROM korva_pcp.tabela_pcp tp JOIN korva_pcp.turno tu ON tu.id_turno = tp.id_turno
   WHERE tp.id_tabela_pcp = p_id_tabela_pcp;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  IF t.hora_inicio = t.hora_fim
     OR (t.hora_inicio < t.hora_fim AND agora >= t.hora_inicio AND agora < t.hora_fim)
     OR (t.hora_inicio > t.hora_fim AND (agora >= t.hora_inicio OR agora < t.hora_fim)) THEN
    RETURN 1;
  END IF;
  RETURN 0;
END
$$;

-- Production-control state of an order: 'Concluída' when the order is closed,
-- 'Iniciada' once production control has recorded working hours for it,
-- 'Não Iniciada' before that; NULL for an unknown order.
CREATE OR REPLACE FUNCTION korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(
  p_id_tabela_pcp numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN t.situacao = 'C' THEN 'Concluída'
              WHEN EXISTS (SELECT 1 FROM korva_pcp.historico_horas_tabela_pcp h
                            WHERE h.id_tabela_pcp = t.id_tabela_pcp) THEN 'Iniciada'
              ELSE 'Não Iniciada' END
    FROM korva_pcp.tabela_pcp t
   WHERE t.id_tabela_pcp = p_id_tabela_pcp;
$$;

-- Working-hours situation of an order: 'S' while an interval is open (being
-- worked), 'A' when it was worked and is waiting (every interval closed), 'N'
-- when it was never started.
CREATE OR REPLACE FUNCTION korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico(
  p_id_tabela_pcp numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN bool_or(h.data_fim IS NULL) THEN 'S'
              WHEN count(*) > 0 THEN 'A'
              ELSE 'N' END::varchar(1)
    FROM korva_pcp.historico_horas_tabela_pcp h
   WHERE h.id_tabela_pcp = p_id_tabela_pcp;
$$;

-- Package variables of pkg_lote_entrada, kept as session settings:
-- korva_pcp.v_cancelando_impressao ('1' while a print is being cancelled) and
-- korva_pcp.v_motivo_nao_impressao (the reason).
CREATE OR REPLACE FUNCTION korva_pcp.pkg_lote_entrada_setar_cancelamento(
  p_cancelando_impressao numeric, p_motivo_nao_impressao varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('korva_pcp.v_cancelando_impressao', COALESCE(trunc(p_cancelando_impressao)::bigint::text, '0'), false);
  PERFORM set_config('korva_pcp.v_motivo_nao_impressao', COALESCE(p_motivo_nao_impressao, ''), false);
END
$$;

-- Takes back the box record of a label that was not printed: deletes it with
-- the cancel flag set, so the deletion is recorded as a cancelled print with
-- the reason; the flag is cleared again whatever happens.
CREATE OR REPLACE FUNCTION korva_pcp.pkg_lote_entrada_cancelar_impressao(
  p_id_lote_entrada numeric, p_motivo varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  BEGIN
    PERFORM korva_pcp.pkg_lote_entrada_setar_cancelamento(1, p_motivo);
    DELETE FROM korva_pcp.lote_entrada WHERE id_lote_entrada = p_id_lote_entrada;
    PERFORM set_config('korva_pcp.v_cancelando_impressao', '0', false);
  EXCEPTION WHEN OTHERS THEN
    PERFORM set_config('korva_pcp.v_cancelando_impressao', '0', false);
    RAISE;
  END;
END
$$;

-- After a box record is deleted: while a print is being cancelled, keep the
-- box and the reason in lote_entrada_nao_impresso; always drop the box from
-- the production log rows that named it (the log keeps no foreign key).
CREATE OR REPLACE FUNCTION korva_pcp.lote_entrada_apos_exclusao() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF COALESCE(current_setting('korva_pcp.v_cancelando_impressao', true), '0') = '1' THEN
    INSERT INTO korva_pcp.lote_entrada_nao_impresso
      (id_lote_entrada, numero_caixa, sequencial_produto, peso, id_tabela_pcp,
       id_item_tabela_pcp, id_linha_producao, nome_terminal, motivo)
    VALUES (OLD.id_lote_entrada, OLD.numero_caixa, OLD.sequencial_produto, OLD.peso, OLD.id_tabela_pcp,
            OLD.id_item_tabela_pcp, OLD.id_linha_producao, OLD.nome_terminal,
            NULLIF(current_setting('korva_pcp.v_motivo_nao_impressao', true), ''));
  END IF;
  UPDATE korva_pcp.producao_automatica SET id_lote_entrada = NULL
   WHERE id_lote_entrada = OLD.id_lote_entrada;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER lote_entrada_apos_exclusao AFTER DELETE ON korva_pcp.lote_entrada
  FOR EACH ROW EXECUTE FUNCTION korva_pcp.lote_entrada_apos_exclusao();

-- A database made before the box cycle logged its time gets the column here
-- (this file runs again on existing databases; the schema files do not).
ALTER TABLE korva_pcp.producao_automatica ADD COLUMN IF NOT EXISTS tempo_ciclo_ms integer;
-- and the key of the rows a station kept in its journal while the server was away
ALTER TABLE korva_pcp.producao_automatica ADD COLUMN IF NOT EXISTS id_diario uuid;
CREATE UNIQUE INDEX IF NOT EXISTS producao_automatica_diario ON korva_pcp.producao_automatica (id_diario)
  WHERE id_diario IS NOT NULL;
-- and whether a box record's label printed (records made before stay null:
-- their labels are not followed)
ALTER TABLE korva_pcp.lote_entrada ADD COLUMN IF NOT EXISTS etiqueta_impressa smallint;
CREATE INDEX IF NOT EXISTS lote_entrada_sem_etiqueta ON korva_pcp.lote_entrada (id_lote_entrada)
  WHERE etiqueta_impressa = 0;
