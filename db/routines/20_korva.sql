-- Session routines of the korva schema: national-language settings, the
-- session's company and the operator's translation of server errors.

-- Session settings the module relies on: dates written as text by the
-- workstation (dd/mm/yyyy) are read day first. Output stays ISO.
CREATE OR REPLACE FUNCTION korva.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('DateStyle', 'ISO, DMY', false);
END
$$;

-- The session's current company, kept as a session setting. NULL clears it.
CREATE OR REPLACE FUNCTION korva.pkg_korva_set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('korva.empresa', COALESCE(trunc(p_empresa)::bigint::text, ''), false);
END
$$;

-- The session's company; a session that never chose one works for the
-- plant's main company (the lowest company code), NULL when there is none.
CREATE OR REPLACE FUNCTION korva.pkg_korva_get_empresa() RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v text := current_setting('korva.empresa', true);
BEGIN
  IF v IS NOT NULL AND v <> '' THEN
    RETURN v::integer;
  END IF;
  RETURN (SELECT min(codigo_empresa) FROM korva_fis.empresa);
END
$$;

-- The operator's message for a raw server error text (Oracle's ORA- texts or
-- PostgreSQL's own), naming the constraint or column when the text does.
-- Application errors (ORA-20000..20999) already carry an operator message and
-- are returned as such. Any other text gives NULL.
CREATE OR REPLACE FUNCTION korva.pkg_erro_mensagem_erro(p_erro text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  m text[];
  chave text[];
  coluna text[];
BEGIN
  IF p_erro IS NULL THEN
    RETURN NULL;
  END IF;

  -- unique key
  m := regexp_match(p_erro, 'ORA-00001:[^(]*\(([^)]+)\)');
  IF m IS NULL THEN
    m := regexp_match(p_erro, 'duplicate key value violates unique constraint "([^"]+)"');
  END IF;
  IF m IS NOT NULL THEN
    chave := regexp_match(p_erro, 'Key \((.+)\)=\((.*)\) already exists');
    RETURN 'Registro duplicado: já existe um registro com estes dados'
        || CASE WHEN chave IS NOT NULL THEN ' (' || chave[1] || ' = ' || chave[2] || ')' ELSE '' END
        || '. Restrição violada: ' || m[1] || '.';
  END IF;

  -- foreign key: parent missing
  m := regexp_match(p_erro, 'ORA-02291:[^(]*\(([^)]+)\)');
  IF m IS NULL THEN
    m := regexp_match(p_erro, 'insert or update on table "[^"]+" violates foreign key constraint "([^"]+)"');
  END IF;
  IF m IS NOT NULL THEN
    RETURN 'Registro relacionado não encontrado: o valor informado não existe no cadastro de origem. '
        || 'Restrição violada: ' || m[1] || '.';
  END IF;

  -- foreign key: dependent rows exist
  m := regexp_match(p_erro, 'ORA-02292:[^(]*\(([^)]+)\)');
  IF m IS NULL THEN
    m := regexp_match(p_erro, 'update or delete on table "[^"]+" violates foreign key constraint "([^"]+)"');
  END IF;
  IF m IS NOT NULL THEN
    RETURN 'Não é possível excluir ou alterar este registro: existem registros que dependem dele. '
        || 'Restrição violada: ' || m[1] || '.';
  END IF;

  -- not null: ORA-01400 (insert) / ORA-01407 (update), ("SCHEMA"."TABLE"."COLUMN")
  m := regexp_match(p_erro, 'ORA-014(?:00|07):[^(]*\(([^)]+)\)');
  IF m IS NOT NULL THEN
    coluna := string_to_array(replace(m[1], '"', ''), '.');
    RETURN 'Campo obrigatório não informado: ' || coluna[array_length(coluna, 1)]
        || CASE WHEN array_length(coluna, 1) > 1
                THEN ' (tabela ' || array_to_string(coluna[1:array_length(coluna, 1) - 1], '.') || ')'
                ELSE '' END || '.';
  END IF;
  m := regexp_match(p_erro, 'null value in column "([^"]+)"(?: of relation "([^"]+)")? violates not-null constraint');
  IF m IS NOT NULL THEN
    RETURN 'Campo obrigatório não informado: ' || m[1]
        || CASE WHEN m[2] IS NOT NULL THEN ' (tabela ' || m[2] || ')' ELSE '' END || '.';
  END IF;

  -- check constraint
  m := regexp_match(p_erro, 'ORA-02290:[^(]*\(([^)]+)\)');
  IF m IS NULL THEN
    m := regexp_match(p_erro, 'violates check constraint "([^"]+)"');
  END IF;
  IF m IS NOT NULL THEN
    RETURN 'Valor não permitido: os dados informados não atendem a uma regra do cadastro. '
        || 'Restrição violada: ' || m[1] || '.';
  END IF;

  -- application error raised with its own operator message
  m := regexp_match(p_erro, 'ORA-20[0-9]{3}: *([^\r\n]*?) *(?:ORA-[0-9]{5}|\r|\n|$)');
  IF m IS NOT NULL AND m[1] <> '' THEN
    RETURN m[1];
  END IF;

  RETURN NULL;
END
$$;
