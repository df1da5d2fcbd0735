-- Accounting-posting inconsistencies (package pkg_inconsistencia_contabil).
-- An online posting that fails files what it found with registrar (in this
-- session's pending list) before raising its CTB_ONLINE error; the module then
-- has them recorded for the operator's list and finally reset.

-- Files one inconsistency found by a posting of this session.
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil_registrar(
  p_codigo_empresa integer, p_data timestamp, p_chave varchar, p_especie varchar,
  p_documento varchar, p_descricao_erro text) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO korva_fis.inconsistencia_contabil_pendente
    (codigo_empresa, data, chave, especie, documento, descricao_erro)
  VALUES (p_codigo_empresa, p_data, p_chave, p_especie, p_documento, p_descricao_erro);
$$;

-- Moves this session's pending inconsistencies into its list
-- (korva_fis.inconsistencia_contabilizacao).
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  WITH pendentes AS (
    DELETE FROM korva_fis.inconsistencia_contabil_pendente
     WHERE sessao_pid = pg_backend_pid() AND sessao_inicio = korva.sessao_inicio()
    RETURNING id_inconsistencia_pendente, codigo_empresa, data, chave, especie, documento, descricao_erro)
  INSERT INTO korva_fis.inconsistencia_contabilizacao
    (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM pendentes ORDER BY id_inconsistencia_pendente;
END
$$;

-- Forgets this session's pending inconsistencies (the caller empties its list
-- with a DELETE of its own).
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia() RETURNS void
LANGUAGE sql AS $$
  DELETE FROM korva_fis.inconsistencia_contabil_pendente
   WHERE sessao_pid = pg_backend_pid() AND sessao_inicio = korva.sessao_inicio();
$$;
