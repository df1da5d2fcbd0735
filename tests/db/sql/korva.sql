-- Session routines: NLS settings, the session's company, error translation,
-- and the role the module enables.

-- set_nls_parameters: dates the workstation writes as dd/mm/yyyy text.
SELECT korva.set_nls_parameters();
DO $$
BEGIN
  IF '05/03/2024'::timestamp <> timestamp '2024-03-05' THEN
    RAISE EXCEPTION 'dd/mm/yyyy not read day first';
  END IF;
  IF to_char(timestamp '2024-03-05 07:08:09', 'YYYY-MM-DD HH24:MI:SS') <> (timestamp '2024-03-05 07:08:09')::text THEN
    RAISE EXCEPTION 'output style changed';
  END IF;
END
$$;

-- Company: falls back to the lowest company, follows set_empresa, NULL clears.
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'C'), (7, 'B');
DO $$
BEGIN
  IF korva.pkg_korva_get_empresa() <> 3 THEN RAISE EXCEPTION 'default company'; END IF;
  PERFORM korva.pkg_korva_set_empresa(12);
  IF korva.pkg_korva_get_empresa() <> 12 THEN RAISE EXCEPTION 'set 12'; END IF;
  PERFORM korva.pkg_korva_set_empresa(7.0::float8::numeric);
  IF korva.pkg_korva_get_empresa() <> 7 THEN RAISE EXCEPTION 'set 7.0'; END IF;
  PERFORM korva.pkg_korva_set_empresa(NULL);
  IF korva.pkg_korva_get_empresa() <> 3 THEN RAISE EXCEPTION 'cleared'; END IF;
END
$$;
SELECT korva.pkg_korva_set_empresa(7);
DO $$
BEGIN
  IF korva.pkg_korva_get_empresa() IS DISTINCT FROM 7 THEN
    RAISE EXCEPTION 'company not kept for the session';
  END IF;
END
$$;

-- Error translation: known texts of both servers, and real PostgreSQL errors.
CREATE TABLE t_erro (id integer PRIMARY KEY, pai integer REFERENCES korva_fis.empresa,
                          obrigatorio text NOT NULL, positivo integer CONSTRAINT t_erro_positivo CHECK (positivo > 0));
INSERT INTO t_erro VALUES (1, 3, 'a', 1);
DO $$
DECLARE
  r record;
  msg text;
BEGIN
  FOR r IN SELECT * FROM (VALUES
      ('ORA-00001: unique constraint (KORVA_PCP.PK_LOTE) violated', 'Registro duplicado%KORVA_PCP.PK_LOTE%'),
      ('ORA-02291: integrity constraint (KORVA_PCP.FK_X) violated - parent key not found', 'Registro relacionado não encontrado%KORVA_PCP.FK_X%'),
      ('ORA-02292: integrity constraint (KORVA_PCP.FK_Y) violated - child record found', 'Não é possível excluir%KORVA_PCP.FK_Y%'),
      ('ORA-01400: cannot insert NULL into ("KORVA_PCP"."LOTE_ENTRADA"."PESO")', 'Campo obrigatório não informado: PESO (tabela KORVA_PCP.LOTE_ENTRADA)%'),
      ('ORA-02290: check constraint (KORVA.CK_Z) violated', 'Valor não permitido%KORVA.CK_Z%'),
      (E'ORA-20001: Lote já fechado!\nORA-06512: at line 3', 'Lote já fechado!'),
      ('ERROR:  duplicate key value violates unique constraint "x_pk"', 'Registro duplicado%x_pk%')
    ) v(erro, esperado)
  LOOP
    msg := korva.pkg_erro_mensagem_erro(r.erro);
    IF msg IS NULL OR msg NOT LIKE r.esperado THEN
      RAISE EXCEPTION 'mensagem_erro(%) = %', r.erro, msg;
    END IF;
  END LOOP;
  IF korva.pkg_erro_mensagem_erro('connection lost') IS NOT NULL OR korva.pkg_erro_mensagem_erro(NULL) IS NOT NULL
     OR korva.pkg_erro_mensagem_erro('') IS NOT NULL THEN
    RAISE EXCEPTION 'unknown texts must give NULL';
  END IF;

  FOR r IN SELECT * FROM (VALUES
      ('INSERT INTO t_erro VALUES (1, 3, ''b'', 1)', 'Registro duplicado%t_erro_pkey%'),
      ('INSERT INTO t_erro VALUES (2, 99, ''b'', 1)', 'Registro relacionado não encontrado%t_erro_pai_fkey%'),
      ('DELETE FROM korva_fis.empresa WHERE codigo_empresa = 3', 'Não é possível excluir%t_erro_pai_fkey%'),
      ('INSERT INTO t_erro VALUES (3, 3, NULL, 1)', 'Campo obrigatório não informado: obrigatorio (tabela t_erro)%'),
      ('UPDATE t_erro SET positivo = 0', 'Valor não permitido%t_erro_positivo%')
    ) v(comando, esperado)
  LOOP
    BEGIN
      EXECUTE r.comando;
      RAISE EXCEPTION 'statement should fail: %', r.comando;
    EXCEPTION WHEN integrity_constraint_violation THEN
      msg := korva.pkg_erro_mensagem_erro(SQLERRM);
      IF msg IS NULL OR msg NOT LIKE r.esperado THEN
        RAISE EXCEPTION 'mensagem_erro(%) = %', SQLERRM, msg;
      END IF;
    END;
  END LOOP;
END
$$;

-- The module's role: it can be enabled and works on the module's tables.
SET ROLE korva_user;
INSERT INTO korva.clausula_in (chave, numero) VALUES (9, 1);
SELECT nextval('korva_pcp.sq_producao_automatica');
INSERT INTO korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, mensagem_erro)
VALUES (currval('korva_pcp.sq_producao_automatica'), 0, 'ERROR_0001: Não leitura de pré-etiqueta na balança');
DO $$
BEGIN
  IF (SELECT count(*) FROM korva.clausula_in WHERE chave = 9) <> 1 OR korva.pkg_korva_get_empresa() IS NULL
     OR (SELECT korva.pkg_erro_mensagem_erro('ORA-00001: unique constraint (A.B) violated') FROM dual) IS NULL
     OR (SELECT to_char(1.5, '0D0', 'NLS_NUMERIC_CHARACTERS='',.''') FROM dual) <> ' 1,5' THEN
    RAISE EXCEPTION 'session rows or company not seen under the role';
  END IF;
END
$$;
RESET ROLE;
