-- Schema korva_fis: companies and the accounting-posting inconsistencies.

CREATE SCHEMA korva_fis;

CREATE TABLE korva_fis.empresa (
  codigo_empresa integer PRIMARY KEY,
  razao_social   varchar(150),
  logotipo       bytea,
  sif            integer            -- federal inspection number of the plant
);

-- Inconsistencies found by an online accounting posting of this session,
-- waiting to be listed: the posting files them here (committed) before it
-- fails with its CTB_ONLINE error; grava_inconsistencia moves them into the
-- list below. Session-keyed like korva.clausula_in.
CREATE TABLE korva_fis.inconsistencia_contabil_pendente (
  id_inconsistencia_pendente bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  sessao_pid     integer     NOT NULL DEFAULT pg_backend_pid(),
  sessao_inicio  timestamptz NOT NULL DEFAULT korva.sessao_inicio(),
  codigo_empresa integer REFERENCES korva_fis.empresa,
  data           timestamp(0) without time zone,
  chave          varchar(100),
  especie        varchar(20),
  documento      varchar(100),
  descricao_erro text
);
CREATE INDEX inconsistencia_contabil_pendente_sessao ON korva_fis.inconsistencia_contabil_pendente (sessao_pid);
CREATE TRIGGER inconsistencia_contabil_pendente_limpeza AFTER INSERT ON korva_fis.inconsistencia_contabil_pendente
  FOR EACH STATEMENT EXECUTE FUNCTION korva.limpar_sessoes_encerradas();

-- The list the operator sees after a failed posting: only this session's rows,
-- so one station's failure never shows (or empties) another station's list.
CREATE TABLE korva_fis.sessao_inconsistencia_contabilizacao (
  id_inconsistencia_contabilizacao bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  sessao_pid     integer     NOT NULL DEFAULT pg_backend_pid(),
  sessao_inicio  timestamptz NOT NULL DEFAULT korva.sessao_inicio(),
  codigo_empresa integer REFERENCES korva_fis.empresa,
  data           timestamp(0) without time zone,
  chave          varchar(100),
  especie        varchar(20),
  documento      varchar(100),
  descricao_erro text
);
CREATE INDEX sessao_inconsistencia_contabilizacao_sessao ON korva_fis.sessao_inconsistencia_contabilizacao (sessao_pid);
CREATE TRIGGER sessao_inconsistencia_contabilizacao_limpeza AFTER INSERT ON korva_fis.sessao_inconsistencia_contabilizacao
  FOR EACH STATEMENT EXECUTE FUNCTION korva.limpar_sessoes_encerradas();

CREATE VIEW korva_fis.inconsistencia_contabilizacao AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM korva_fis.sessao_inconsistencia_contabilizacao
   WHERE sessao_pid = pg_backend_pid()
     AND sessao_inicio = korva.sessao_inicio();
