-- Schema korva_mat: materials and stock locations.

CREATE SCHEMA korva_mat;

CREATE TABLE korva_mat.almoxarifado (
  codigo_almoxarifado integer PRIMARY KEY,
  codigo_empresa      integer NOT NULL REFERENCES korva_fis.empresa,
  descricao           varchar(100)
);

CREATE TABLE korva_mat.material (
  codigo_material     bigint PRIMARY KEY,
  descricao           varchar(200),
  id_layout_exp       bigint,          -- default box-label layout (FK in 80_foreign_keys.sql)
  codigo_almoxarifado integer REFERENCES korva_mat.almoxarifado
);

CREATE TABLE korva_mat.parametro_materiais (
  codigo_empresa       integer PRIMARY KEY REFERENCES korva_fis.empresa,
  dias_futuros_estoque integer
);

CREATE TABLE korva_mat.tipo_movimentacao (
  codigo_tipo_movimentacao integer PRIMARY KEY,
  descricao                varchar(100),
  codigo_especie           varchar(10)
);
