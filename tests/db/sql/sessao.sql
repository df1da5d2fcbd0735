-- Session-scoped work tables: korva.korva_session, korva.clausula_in and
-- korva_fis.inconsistencia_contabilizacao show and touch only the rows of the
-- current session; rows of ended sessions are removed on the next insert.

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
