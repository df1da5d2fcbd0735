-- Accounting inconsistencies: a failed posting files them, grava lists them
-- for this session only, zera plus the module's DELETE leave nothing behind.
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'E');
SELECT korva_fis.pkg_inconsistencia_contabil_registrar(1, '2024-03-05', 'NF 10', 'NFE', '10', repeat('x', 300));
SELECT korva_fis.pkg_inconsistencia_contabil_registrar(1, '2024-03-04', 'NF 9', 'NFE', '9', 'Conta contábil não informada');

-- another session's pending and listed rows (a live backend that is not this one)
DO $$
DECLARE
  vivo record;
BEGIN
  SELECT pid, backend_start INTO vivo FROM pg_stat_activity
   WHERE pid <> pg_backend_pid() AND backend_start IS NOT NULL LIMIT 1;
  INSERT INTO korva_fis.inconsistencia_contabil_pendente (sessao_pid, sessao_inicio, codigo_empresa, chave)
  VALUES (vivo.pid, vivo.backend_start, 1, 'outra');
  INSERT INTO korva_fis.sessao_inconsistencia_contabilizacao (sessao_pid, sessao_inicio, codigo_empresa, chave)
  VALUES (vivo.pid, vivo.backend_start, 1, 'outra');
END
$$;

BEGIN;  SELECT korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia(); END;

DO $$
BEGIN
  IF (SELECT string_agg(chave, ';' ORDER BY data, especie) FROM korva_fis.inconsistencia_contabilizacao) <> 'NF 9;NF 10' THEN
    RAISE EXCEPTION 'list: %', (SELECT string_agg(chave, ';') FROM korva_fis.inconsistencia_contabilizacao);
  END IF;
  IF (SELECT length(descricao_erro) FROM korva_fis.inconsistencia_contabilizacao WHERE chave = 'NF 10') <> 300 THEN
    RAISE EXCEPTION 'long description cut';
  END IF;
  IF EXISTS (SELECT 1 FROM korva_fis.inconsistencia_contabil_pendente WHERE sessao_pid = pg_backend_pid()) THEN
    RAISE EXCEPTION 'pending rows not taken';
  END IF;
END
$$;

-- the reset the module runs after showing the list
SELECT korva_fis.pkg_inconsistencia_contabil_registrar(1, '2024-03-06', 'NF 11', 'NFE', '11', 'x');
SELECT korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia();
DELETE FROM korva_fis.inconsistencia_contabilizacao;

DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM korva_fis.inconsistencia_contabilizacao)
     OR EXISTS (SELECT 1 FROM korva_fis.inconsistencia_contabil_pendente WHERE sessao_pid = pg_backend_pid()) THEN
    RAISE EXCEPTION 'reset left rows';
  END IF;
  IF (SELECT count(*) FROM korva_fis.sessao_inconsistencia_contabilizacao WHERE chave = 'outra') <> 1
     OR (SELECT count(*) FROM korva_fis.inconsistencia_contabil_pendente WHERE chave = 'outra') <> 1 THEN
    RAISE EXCEPTION 'another session''s inconsistencies were touched';
  END IF;
END
$$;
