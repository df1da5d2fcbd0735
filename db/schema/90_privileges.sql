-- The module enables the role korva_user right after it connects (the Oracle
-- form takes a password; a PostgreSQL role is enabled by membership, so the
-- module sends SET ROLE korva_user and its password setting is not needed by
-- the server). The role owns no objects; it is granted what the module uses.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korva_user') THEN
    CREATE ROLE korva_user NOLOGIN;
  END IF;
  -- the user that loads the database may enable it (plant logins get it from the DBA)
  IF NOT pg_has_role(session_user, 'korva_user', 'MEMBER') THEN
    EXECUTE format('GRANT korva_user TO %I', session_user);
  END IF;
END
$$;

GRANT USAGE ON SCHEMA korva, korva_fis, korva_mat, korva_ven, korva_pec, korva_pcp TO korva_user;
GRANT SELECT, INSERT, UPDATE, DELETE
  ON ALL TABLES IN SCHEMA korva, korva_fis, korva_mat, korva_ven, korva_pec, korva_pcp TO korva_user;
GRANT USAGE, SELECT, UPDATE
  ON ALL SEQUENCES IN SCHEMA korva, korva_fis, korva_mat, korva_ven, korva_pec, korva_pcp TO korva_user;
