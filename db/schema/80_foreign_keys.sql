-- Foreign keys that point to a schema created later than the table's own.

ALTER TABLE korva.empresas_permitidas
  ADD FOREIGN KEY (codigo_empresa) REFERENCES korva_fis.empresa;

ALTER TABLE korva_mat.material
  ADD FOREIGN KEY (id_layout_exp) REFERENCES korva_ven.layout_exp;

ALTER TABLE korva_ven.produto
  ADD FOREIGN KEY (id_grupo) REFERENCES korva_pcp.grupo,
  ADD FOREIGN KEY (codigo_material) REFERENCES korva_mat.material,
  ADD FOREIGN KEY (codigo_almoxarifado) REFERENCES korva_mat.almoxarifado;

ALTER TABLE korva_ven.ordem_venda
  ADD FOREIGN KEY (id_destino_abate) REFERENCES korva_pec.destino_abate;

ALTER TABLE korva_pec.pesagem_desossa
  ADD FOREIGN KEY (id_ordem_producao) REFERENCES korva_pcp.ordem_producao,
  ADD FOREIGN KEY (sequencial_produto) REFERENCES korva_ven.produto;

ALTER TABLE korva_pec.entrada_desossa_retorno
  ADD FOREIGN KEY (id_ordem_producao) REFERENCES korva_pcp.ordem_producao;
