-- Schema korva: system configuration and the session-scoped work tables.
--
-- korva_session and clausula_in belong to one database session: stations share
-- the server, and a station must never read (or delete) another station's host
-- parameters or candidate-order list. Each is a view over a base table whose
-- rows carry the owning backend's pid and start time; the view shows only the
-- rows of the current session and is auto-updatable, so plain INSERT/DELETE on
-- the view touch only this session's rows. The start time makes a reused pid
-- blind to rows a dead session left behind; those rows are removed by a
-- statement trigger on every insert.

CREATE SCHEMA korva;

-- Start time of the current backend, read from the server's activity list.
-- Runs as the owner: after SET ROLE the current role may not see its own
-- backend's start time.
CREATE OR REPLACE FUNCTION korva.sessao_inicio_lida() RETURNS timestamptz
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$ SELECT backend_start FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) $$;

-- Start time of the current backend: together with pg_backend_pid() it names
-- the session uniquely for the life of the cluster. Reading the activity list
-- copies every backend's entry, once per transaction, and every statement on
-- the session tables is a transaction of its own; the start never changes, so
-- the session keeps it in a setting (ISO text in UTC, read the same whatever
-- the session's date style) after its first read. A session that changes the
-- setting only mislabels its own rows: the views and the cleanup also match
-- on its pid, which no other live session has.
CREATE OR REPLACE FUNCTION korva.sessao_inicio() RETURNS timestamptz
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED AS $$
DECLARE
  v_guardado text := pg_catalog.current_setting('korva.sessao_inicio', true);
  v_inicio timestamptz;
BEGIN
  IF v_guardado IS NULL OR v_guardado = '' THEN
    v_inicio := korva.sessao_inicio_lida();
    PERFORM pg_catalog.set_config('korva.sessao_inicio',
      pg_catalog.to_char(v_inicio AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US'), false);
    RETURN v_inicio;
  END IF;
  RETURN v_guardado::timestamp AT TIME ZONE 'UTC';
END
$$;

-- Removes the rows of sessions that no longer exist from a session-keyed base
-- table (the trigger's own table). Runs as the owner so that the start times of
-- other users' sessions are visible; otherwise their live rows would look stale.
CREATE OR REPLACE FUNCTION korva.limpar_sessoes_encerradas() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  EXECUTE format(
    'DELETE FROM %I.%I t
      WHERE (t.sessao_pid, t.sessao_inicio) IS DISTINCT FROM (pg_backend_pid(), korva.sessao_inicio())
        AND NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(t.sessao_pid) a
                         WHERE a.backend_start = t.sessao_inicio)',
    TG_TABLE_SCHEMA, TG_TABLE_NAME);
  RETURN NULL;
END
$$;

-- System configuration: one row; columns are read by name.
CREATE TABLE korva.config_korva (
  id_config_korva     smallint PRIMARY KEY DEFAULT 1 CHECK (id_config_korva = 1),
  utiliza_rendimento  smallint
);

-- Companies the module may work with (the line list is limited to these).
CREATE TABLE korva.empresas_permitidas (
  codigo_empresa integer PRIMARY KEY
);

-- Host parameters left for the module ('*BDE*...' rows), per session.
CREATE TABLE korva.sessao_korva_session (
  id_sessao_korva_session bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  sessao_pid     integer     NOT NULL DEFAULT pg_backend_pid(),
  sessao_inicio  timestamptz NOT NULL DEFAULT korva.sessao_inicio(),
  name           varchar(200),
  c_value        varchar(4000),
  n_value        numeric
);
CREATE INDEX sessao_korva_session_sessao ON korva.sessao_korva_session (sessao_pid, name);
CREATE TRIGGER sessao_korva_session_limpeza AFTER INSERT ON korva.sessao_korva_session
  FOR EACH STATEMENT EXECUTE FUNCTION korva.limpar_sessoes_encerradas();

CREATE VIEW korva.korva_session AS
  SELECT name, c_value, n_value
    FROM korva.sessao_korva_session
   WHERE sessao_pid = pg_backend_pid()
     AND sessao_inicio = korva.sessao_inicio();

-- Key lists: a caller files values under a key and filters other statements
-- with IN (select numero from korva.clausula_in where chave = N).
CREATE TABLE korva.sessao_clausula_in (
  id_sessao_clausula_in bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  sessao_pid     integer     NOT NULL DEFAULT pg_backend_pid(),
  sessao_inicio  timestamptz NOT NULL DEFAULT korva.sessao_inicio(),
  chave          integer NOT NULL,
  numero         numeric,
  data           timestamp(0) without time zone,
  caracter       varchar(4000),
  CONSTRAINT sessao_clausula_in_um_valor CHECK (num_nonnulls(numero, data, caracter) = 1)
);
CREATE INDEX sessao_clausula_in_chave ON korva.sessao_clausula_in (sessao_pid, chave);

-- The same cleanup for the key lists, which a station fills on every box:
-- written out for this table, the server plans it once per session, where
-- the generic function's statement is planned on every call.
CREATE OR REPLACE FUNCTION korva.limpar_clausula_in_encerradas() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  DELETE FROM korva.sessao_clausula_in t
   WHERE (t.sessao_pid, t.sessao_inicio) IS DISTINCT FROM (pg_backend_pid(), korva.sessao_inicio())
     AND NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(t.sessao_pid) a
                      WHERE a.backend_start = t.sessao_inicio);
END
$$;

-- Rows of ended sessions are hidden by the view whatever happens to them: the
-- cleanup only gives their space back. A session runs it at its first insert
-- and then at most once a minute, not at every box: each run reads the whole
-- table, its dead rows and every other live session's rows. The time of the
-- session's last run is kept in a setting (whole seconds since 1970); a value
-- that is not such a number, or lies ahead, makes the next insert run it.
CREATE OR REPLACE FUNCTION korva.limpar_sessoes_encerradas_clausula_in() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  v_ultima text := pg_catalog.current_setting('korva.clausula_in_limpeza', true);
  v_agora bigint := pg_catalog.floor(pg_catalog.date_part('epoch', pg_catalog.clock_timestamp()))::bigint;
  v_devida boolean;
BEGIN
  v_devida := CASE WHEN v_ultima ~ '^[0-9]{1,18}$'
                   THEN v_agora - v_ultima::bigint >= 60 OR v_ultima::bigint > v_agora
                   ELSE true END;
  IF v_devida THEN
    PERFORM korva.limpar_clausula_in_encerradas();
    PERFORM pg_catalog.set_config('korva.clausula_in_limpeza', v_agora::text, false);
  END IF;
  RETURN NULL;
END
$$;
CREATE TRIGGER sessao_clausula_in_limpeza AFTER INSERT ON korva.sessao_clausula_in
  FOR EACH STATEMENT EXECUTE FUNCTION korva.limpar_sessoes_encerradas_clausula_in();

CREATE VIEW korva.clausula_in AS
  SELECT chave, numero, data, caracter
    FROM korva.sessao_clausula_in
   WHERE sessao_pid = pg_backend_pid()
     AND sessao_inicio = korva.sessao_inicio();
