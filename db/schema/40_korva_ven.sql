-- Schema korva_ven: products, packages, sales orders, receptions and label layouts.

CREATE SCHEMA korva_ven;

-- Label layouts. novo_layout = 1: ZPL templates per printer resolution filled
-- from the data statement in sql; otherwise the records and fields below.
CREATE TABLE korva_ven.layout_exp (
  id_layout_exp          bigint PRIMARY KEY,
  descricao              varchar(200),
  prefixo                varchar(50),
  extensao               varchar(10),
  tipo                   varchar(10),
  id_idioma              integer,
  sql                    text,
  ativo                  smallint NOT NULL DEFAULT 1,
  novo_layout            smallint,
  layout_etiqueta        text,     -- ZPL, 203 dpi
  layout_etiqueta_300dpi text,
  layout_etiqueta_600dpi text,
  data_utilizacao        timestamp(0) without time zone
);

CREATE TABLE korva_ven.layout_exp_registro (
  id_layout_exp_registro bigint PRIMARY KEY,
  id_layout_exp          bigint NOT NULL REFERENCES korva_ven.layout_exp ON DELETE CASCADE,
  ordem                  integer NOT NULL,
  fixo                   smallint NOT NULL DEFAULT 0
);
CREATE INDEX layout_exp_registro_layout ON korva_ven.layout_exp_registro (id_layout_exp, ordem);

CREATE TABLE korva_ven.layout_exp_campo (
  id_layout_exp_campo    bigint PRIMARY KEY,
  id_layout_exp_registro bigint NOT NULL REFERENCES korva_ven.layout_exp_registro ON DELETE CASCADE,
  ordem                  integer NOT NULL,
  tipo                   varchar(1),       -- 'V' column, 'U' column as hex UTF-16, other: constant
  formato                varchar(50),
  tamanho                integer,
  conteudo               varchar(4000),
  nome                   varchar(100),
  elimina_espaco_vazio   smallint NOT NULL DEFAULT 0
);
CREATE INDEX layout_exp_campo_registro ON korva_ven.layout_exp_campo (id_layout_exp_registro, ordem);

CREATE TABLE korva_ven.embalagem (
  id_embalagem               bigint PRIMARY KEY,
  descricao                  varchar(100),
  peso                       numeric(15,3),
  utiliza_embalagem_plastica smallint,
  peso_embalagem_plastica    numeric(15,3)
);

-- Product lines (commercial grouping) with their origin letter.
CREATE TABLE korva_ven.linha (
  codigo_linha bigint PRIMARY KEY,
  descricao    varchar(100),
  origem       varchar(1)
);

CREATE TABLE korva_ven.produto (
  sequencial_produto          bigint PRIMARY KEY,
  codigo_produto              varchar(20) NOT NULL UNIQUE,
  descricao                   varchar(200),
  codigo_barra                varchar(50),
  id_embalagem                bigint REFERENCES korva_ven.embalagem,
  id_grupo                    bigint,      -- FK in 80_foreign_keys.sql
  codigo_linha                bigint REFERENCES korva_ven.linha,
  codigo_material             bigint,      -- FK in 80_foreign_keys.sql
  codigo_almoxarifado         integer,     -- FK in 80_foreign_keys.sql
  peso_liquido                numeric(15,3),
  peso_bruto                  numeric(15,3),
  tara_producao               numeric(15,3),
  tara_peca                   numeric(15,3),  -- inner packaging of each piece (peso_bruto_produto)
  quantidade_embalagem        numeric(15,3),  -- pieces per package
  quantidade_caixa            numeric(15,3),  -- packages per box
  dias_validade               integer,
  calcula_validade_sobre      varchar(1),
  permite_peso_padrao         smallint,
  tipo_peso_padrao            varchar(1),
  variacao_peso_padrao_minimo numeric(15,3),
  variacao_peso_padrao_maximo numeric(15,3),
  valida_producao_peso_padrao smallint,
  especie_volume              varchar(10),
  tipo_classificacao          varchar(3),
  utiliza_gancheira           smallint,
  tara_gancheira              numeric(15,3),
  tara_carretilha             numeric(15,3),
  exige_etiqueta_interna      smallint,
  codigo_unidade_medida       varchar(5),
  tipo_peca                   varchar(10)
);
CREATE INDEX produto_grupo ON korva_ven.produto (id_grupo);

CREATE TABLE korva_ven.produto_pcp (
  sequencial_produto bigint  NOT NULL REFERENCES korva_ven.produto ON DELETE CASCADE,
  id_idioma          integer NOT NULL,
  descricao          varchar(200),
  PRIMARY KEY (sequencial_produto, id_idioma)
);

CREATE TABLE korva_ven.ordem_venda (
  id_ordem_venda   bigint PRIMARY KEY,
  id_destino_abate bigint,                 -- FK in 80_foreign_keys.sql
  cliente          varchar(150)
);

CREATE TABLE korva_ven.recepcao_produto (
  id_recepcao_produto bigint PRIMARY KEY,
  data_recepcao       timestamp(0) without time zone,
  sequencial_produto  bigint REFERENCES korva_ven.produto,
  codigo_sif          integer,
  tipo_documento      varchar(20),
  numero_documento    varchar(50)
);
