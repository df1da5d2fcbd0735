-- Oracle-compatible helpers in public (on every session's search path), so
-- that statements and stored label layouts written for the ERP keep working.

-- The one-row table of "select ... from dual".
CREATE OR REPLACE VIEW public.dual AS SELECT 'X'::varchar(1) AS dummy;
GRANT SELECT ON public.dual TO PUBLIC;

-- to_char(number, format, 'NLS_NUMERIC_CHARACTERS=''dg''') as the record
-- layouts use it: an Oracle number format, with the decimal (D) and group (G)
-- characters taken from the third argument ('.' and ',' when it names none).
-- Elements understood: 9 0 D G , . FM S MI PR EEEE V RN, and TM/TM9 (shortest
-- text form). As in Oracle, a NULL or empty format gives NULL, and a format may
-- use D/G or the literal '.'/',' but not both (the literal ones are kept); a
-- number too big for the format gives '#' over the whole width.
-- Formatting runs under the C numeric locale so D/G come out as '.'/',' before
-- they are replaced, whatever the server's locale is.
CREATE OR REPLACE FUNCTION public.to_char(valor numeric, formato text, nls text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
SET lc_numeric = 'C'
AS $$
DECLARE
  caracteres text[];
  decimal_char text := '.';
  grupo_char text := ',';
  resultado text;
BEGIN
  IF valor IS NULL OR formato IS NULL OR formato = '' THEN
    RETURN NULL;
  END IF;
  caracteres := regexp_match(nls, 'NLS_NUMERIC_CHARACTERS\s*=\s*''?([^''])([^''])', 'i');
  IF caracteres IS NOT NULL THEN
    decimal_char := caracteres[1];
    grupo_char := caracteres[2];
  END IF;
  IF formato ~* '^(FM)?TM[9E]?$' THEN
    -- text minimum: no padding, no trailing zeros
    resultado := CASE WHEN formato ~* 'E$' THEN pg_catalog.to_char(valor, 'FM9.99999999999999999999EEEE')
                      ELSE trim_scale(valor)::text END;
    RETURN replace(resultado, '.', decimal_char);
  END IF;
  resultado := pg_catalog.to_char(valor, formato);
  IF position('#' IN resultado) > 0 THEN
    -- too big for the format: Oracle fills the whole width (sign included) with '#'
    RETURN repeat('#', length(regexp_replace(formato, 'FM', '', 'gi')) + 1);
  END IF;
  IF formato ~* '[DG]' THEN
    resultado := translate(resultado, '.,', decimal_char || grupo_char);
  END IF;
  RETURN resultado;
END
$$;

-- The same for the other number types a data statement may return.
CREATE OR REPLACE FUNCTION public.to_char(valor double precision, formato text, nls text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT public.to_char(valor::numeric, formato, nls) $$;

CREATE OR REPLACE FUNCTION public.to_char(valor bigint, formato text, nls text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT public.to_char(valor::numeric, formato, nls) $$;

CREATE OR REPLACE FUNCTION public.to_char(valor integer, formato text, nls text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT public.to_char(valor::numeric, formato, nls) $$;
