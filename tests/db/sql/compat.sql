-- Oracle-compatible helpers: dual and the three-argument to_char of the
-- record layouts.
DO $$
DECLARE
  r record;
  nls constant text := 'NLS_NUMERIC_CHARACTERS='',.''';
BEGIN
  IF (SELECT count(*) FROM dual) <> 1 OR (SELECT dummy FROM dual) <> 'X' THEN
    RAISE EXCEPTION 'dual must have one row';
  END IF;
  FOR r IN SELECT * FROM (VALUES
      (1234.5::numeric,  '999G990D00',     nls,                           '   1.234,50'),
      (12.345,           'FM999G990D000',  nls,                           '12,345'),
      (0.5,              '990D00',         nls,                           '   0,50'),
      (-3.2,             '990D00',         nls,                           '  -3,20'),
      (123456.789,       'FM9G999G990D00', nls,                           '123.456,79'),
      (1234.5,           '999G990D00',     'NLS_NUMERIC_CHARACTERS=''.,''', '   1,234.50'),
      (1234.5,           '999G990D00',     NULL,                          '   1,234.50'),
      (1.5,              '990.00',         nls,                           '   1.50'),
      (42,               '0000',           nls,                           ' 0042'),
      (1234567,          '999G990',        nls,                           '########'),
      (12.3,             'TM9',            nls,                           '12,3'),
      (5,                '',               nls,                           NULL),
      (5,                NULL,             nls,                           NULL),
      (NULL,             '990',            nls,                           NULL)
    ) v(valor, formato, nls_arg, esperado)
  LOOP
    IF to_char(r.valor, r.formato, r.nls_arg) IS DISTINCT FROM r.esperado THEN
      RAISE EXCEPTION 'to_char(%, %, %) = "%", expected "%"', r.valor, r.formato, r.nls_arg,
        to_char(r.valor, r.formato, r.nls_arg), r.esperado;
    END IF;
  END LOOP;
  -- the other number types a data statement returns
  IF to_char(3.25::float8, 'FM990D00', nls) <> '3,25' OR to_char(7::bigint, '000', nls) <> ' 007'
     OR to_char(7::integer, '000', nls) <> ' 007' OR to_char(2::smallint, '0', nls) <> ' 2' THEN
    RAISE EXCEPTION 'to_char overloads';
  END IF;
  -- the two-argument forms are PostgreSQL's own
  IF to_char(timestamp '2024-03-05 10:20:00', 'DD/MM/YY HH24:MI') <> '05/03/24 10:20' THEN
    RAISE EXCEPTION 'date to_char';
  END IF;
END
$$;

-- The select item a record layout composes, as text.
DO $$
BEGIN
  IF (SELECT RPAD(TRIM(TO_CHAR("PESO", '999G990D000', 'NLS_NUMERIC_CHARACTERS='',.''')), 12) || '|'
        FROM (SELECT 20.5::numeric AS "PESO") t) <> '20,500      |' THEN
    RAISE EXCEPTION 'composed record item';
  END IF;
END
$$;
