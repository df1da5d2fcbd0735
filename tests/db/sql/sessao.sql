-- Session-scoped work tables: korva.korva_session, korva.clausula_in and
-- korva_fis.inconsistencia_contabilizacao show and touch only the rows of the
-- current session; rows of ended sessions are removed on the next insert
-- (for the key lists, on a session's first insert and then once a minute).

-- Statements in the forms the module sends.
insert into korva.korva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 2), ('*BDE*DEFAULT COMPANY', '1', 1), ('OUTRO', 'x', 3);
INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( 9 , '254001' );
INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( 9 , '2024-03-05 10:00:00' );
INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( 8 , 'abc' );

DO $$
DECLARE
  vivo record;
BEGIN
  -- a live backend other than this one (a background process will do)
  SELECT pid, backend_start INTO vivo FROM pg_stat_activity
   WHERE pid <> pg_backend_pid() AND backend_start IS NOT NULL LIMIT 1;
  IF vivo.pid IS NULL THEN
    RAISE EXCEPTION 'no other live backend to test with';
  END IF;
  -- the key lists' cleanup runs as at a session's first insert
  PERFORM set_config('korva.clausula_in_limpeza', '', false);
  -- rows of: a live other session, an ended session, and this pid with an
  -- earlier start (a reused pid)
  INSERT INTO korva.sessao_clausula_in (sessao_pid, sessao_inicio, chave, numero) VALUES
    (vivo.pid, vivo.backend_start, 9, 1),
    (2147483000, now() - interval '1 hour', 9, 2),
    (pg_backend_pid(), korva.sessao_inicio() - interval '1 day', 9, 3);
  INSERT INTO korva.sessao_korva_session (sessao_pid, sessao_inicio, name, c_value) VALUES
    (vivo.pid, vivo.backend_start, '*BDE*LANGUAGE', '3'),
    (2147483000, now() - interval '1 hour', '*BDE*LANGUAGE', '3');

  IF (SELECT array_agg(numero ORDER BY numero) FROM korva.clausula_in WHERE chave = 9 AND numero IS NOT NULL) IS DISTINCT FROM ARRAY[254001::numeric] THEN
    RAISE EXCEPTION 'clausula_in shows other sessions'' rows: %', (SELECT array_agg(numero) FROM korva.clausula_in);
  END IF;
  IF (SELECT count(*) FROM korva.clausula_in WHERE chave = 9 AND data = '2024-03-05 10:00:00') <> 1
     OR (SELECT caracter FROM korva.clausula_in WHERE chave = 8) <> 'abc' THEN
    RAISE EXCEPTION 'date or text value not filed';
  END IF;
  IF (SELECT string_agg(name || '=' || c_value, ';' ORDER BY n_value) FROM korva.korva_session WHERE name LIKE '*BDE*%')
     IS DISTINCT FROM '*BDE*DEFAULT COMPANY=1;*BDE*LANGUAGE=2' THEN
    RAISE EXCEPTION 'korva_session shows other sessions'' rows';
  END IF;

  -- the statement triggers ran on the inserts above: the ended session's rows
  -- are gone, the live session's rows stay
  IF EXISTS (SELECT 1 FROM korva.sessao_clausula_in WHERE sessao_pid = 2147483000)
     OR EXISTS (SELECT 1 FROM korva.sessao_korva_session WHERE sessao_pid = 2147483000) THEN
    RAISE EXCEPTION 'rows of an ended session were not cleaned';
  END IF;
  IF (SELECT count(*) FROM korva.sessao_clausula_in WHERE sessao_pid = vivo.pid) <> 1
     OR (SELECT count(*) FROM korva.sessao_korva_session WHERE sessao_pid = vivo.pid) <> 1 THEN
    RAISE EXCEPTION 'rows of a live session were removed';
  END IF;
  -- this pid with an older start is an ended session too
  IF EXISTS (SELECT 1 FROM korva.sessao_clausula_in WHERE numero = 3) THEN
    RAISE EXCEPTION 'rows of a reused pid were not cleaned';
  END IF;
END
$$;

-- The key lists' cleanup runs at a session's first insert and then at most
-- once a minute: by the time of its last run kept in the session, an insert
-- runs it or leaves an ended session's row for later.
DO $$
DECLARE
  agora bigint := floor(date_part('epoch', clock_timestamp()))::bigint;
  c record;
BEGIN
  FOR c IN SELECT * FROM (VALUES
      ('first insert of the session', '',                         true),
      ('last run a minute ago',       (agora - 61)::text,         true),
      ('last run seconds ago',        (agora - 5)::text,          false),
      ('last run ahead of the clock', (agora + 3600)::text,       true),
      ('not a number',                'abc',                      true),
      ('too long a number',           '99999999999999999999',     true)
    ) v(caso, ultima, limpa)
  LOOP
    PERFORM set_config('korva.clausula_in_limpeza', c.ultima, false);
    INSERT INTO korva.sessao_clausula_in (sessao_pid, sessao_inicio, chave, numero)
      VALUES (2147483001, now() - interval '1 hour', 9, 1);
    IF EXISTS (SELECT 1 FROM korva.sessao_clausula_in WHERE sessao_pid = 2147483001) = c.limpa THEN
      RAISE EXCEPTION '%: the ended session''s row %', c.caso,
        CASE WHEN c.limpa THEN 'stayed' ELSE 'was cleaned' END;
    END IF;
    DELETE FROM korva.sessao_clausula_in WHERE sessao_pid = 2147483001;
  END LOOP;

  -- a run keeps its time: the next insert leaves the next ended row
  PERFORM set_config('korva.clausula_in_limpeza', '', false);
  INSERT INTO korva.clausula_in (chave, numero) VALUES (5, 1);
  INSERT INTO korva.sessao_clausula_in (sessao_pid, sessao_inicio, chave, numero)
    VALUES (2147483001, now() - interval '1 hour', 9, 1);
  IF NOT EXISTS (SELECT 1 FROM korva.sessao_clausula_in WHERE sessao_pid = 2147483001) THEN
    RAISE EXCEPTION 'the cleanup ran again within a minute of its last run';
  END IF;
  DELETE FROM korva.clausula_in WHERE chave = 5;
END
$$;

-- As the module's role, the due cleanup removes the row left above.
SET ROLE korva_user;
DO $$
BEGIN
  PERFORM set_config('korva.clausula_in_limpeza', '', false);
  INSERT INTO korva.clausula_in (chave, numero) VALUES (5, 1);
  DELETE FROM korva.clausula_in WHERE chave = 5;
END
$$;
RESET ROLE;
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM korva.sessao_clausula_in WHERE sessao_pid = 2147483001) THEN
    RAISE EXCEPTION 'the cleanup run as the module''s role left an ended session''s row';
  END IF;
END
$$;

-- Deletes through the views touch only this session's rows.
DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 9;
delete from korva.korva_session where name like '*BDE*%';

DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM korva.clausula_in WHERE chave = 9) OR NOT EXISTS (SELECT 1 FROM korva.clausula_in WHERE chave = 8) THEN
    RAISE EXCEPTION 'delete by key failed';
  END IF;
  IF (SELECT count(*) FROM korva.sessao_clausula_in c WHERE c.sessao_pid <> pg_backend_pid()) <> 1 THEN
    RAISE EXCEPTION 'delete through the view reached another session''s rows';
  END IF;
  IF (SELECT string_agg(name, ';') FROM korva.korva_session) IS DISTINCT FROM 'OUTRO'
     OR (SELECT count(*) FROM korva.sessao_korva_session WHERE sessao_pid <> pg_backend_pid()) <> 1 THEN
    RAISE EXCEPTION 'korva_session delete wrong';
  END IF;
  -- a key-list row holds exactly one value
  BEGIN
    INSERT INTO korva.clausula_in (chave) VALUES (1);
    RAISE EXCEPTION 'row without a value accepted';
  EXCEPTION WHEN check_violation THEN NULL;
  END;
  -- selecting * from the views gives only the business columns
  IF (SELECT string_agg(column_name, ',' ORDER BY ordinal_position) FROM information_schema.columns
       WHERE table_schema = 'korva' AND table_name = 'korva_session') <> 'name,c_value,n_value' THEN
    RAISE EXCEPTION 'korva_session columns';
  END IF;
END
$$;

-- The session's start is read once and kept: the kept value is the activity
-- list's, to the microsecond, whatever date style and time zone the session
-- had when it was kept and has when it is read.
DO $$
DECLARE
  lida timestamptz := korva.sessao_inicio_lida();
  r record;
BEGIN
  IF lida IS NULL THEN
    RAISE EXCEPTION 'the activity list gives no start for this session';
  END IF;
  FOR r IN SELECT * FROM (VALUES
      ('ISO, MDY',      'UTC',               'SQL, DMY',      'America/Sao_Paulo'),
      ('SQL, DMY',      'America/Sao_Paulo', 'ISO, MDY',      'UTC'),
      ('German, DMY',   'Asia/Kolkata',      'Postgres, MDY', 'Pacific/Chatham')
    ) v(estilo_guardado, zona_guardada, estilo_lido, zona_lida)
  LOOP
    PERFORM set_config('korva.sessao_inicio', '', false);   -- as at a session's start
    PERFORM set_config('DateStyle', r.estilo_guardado, true);
    PERFORM set_config('TimeZone', r.zona_guardada, true);
    IF korva.sessao_inicio() IS DISTINCT FROM lida THEN
      RAISE EXCEPTION 'first read under % / %: %, expected %', r.estilo_guardado, r.zona_guardada,
        korva.sessao_inicio(), lida;
    END IF;
    IF current_setting('korva.sessao_inicio', true) = '' THEN
      RAISE EXCEPTION 'the start was not kept';
    END IF;
    PERFORM set_config('DateStyle', r.estilo_lido, true);
    PERFORM set_config('TimeZone', r.zona_lida, true);
    IF korva.sessao_inicio() IS DISTINCT FROM lida THEN
      RAISE EXCEPTION 'kept under % / %, read under % / %: %, expected %', r.estilo_guardado, r.zona_guardada,
        r.estilo_lido, r.zona_lida, korva.sessao_inicio(), lida;
    END IF;
  END LOOP;
END
$$;

-- A first read whose transaction is rolled back keeps nothing, and the next
-- read finds the start again; as the module's role, too.
DO $$ BEGIN PERFORM set_config('korva.sessao_inicio', '', false); END $$;
BEGIN;
DO $$ BEGIN PERFORM korva.sessao_inicio(); END $$;
ROLLBACK;
SET ROLE korva_user;
DO $$
BEGIN
  IF current_setting('korva.sessao_inicio', true) <> '' THEN
    RAISE EXCEPTION 'a rolled-back read left its value';
  END IF;
  IF korva.sessao_inicio() IS DISTINCT FROM korva.sessao_inicio_lida() OR korva.sessao_inicio() IS NULL THEN
    RAISE EXCEPTION 'read as the module''s role: %', korva.sessao_inicio();
  END IF;
  INSERT INTO korva.clausula_in (chave, numero) VALUES (77, 1);
  IF (SELECT count(*) FROM korva.clausula_in WHERE chave = 77) <> 1 THEN
    RAISE EXCEPTION 'a row filed with the kept start is not seen';
  END IF;
END
$$;
RESET ROLE;
