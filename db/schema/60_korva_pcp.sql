-- Schema korva_pcp: production planning and control (lines, orders, box
-- records, pre-labels, workstation devices, production log).

CREATE SCHEMA korva_pcp;

-- Ids the module takes just before its inserts.
CREATE SEQUENCE korva_pcp.sq_producao_automatica;
CREATE SEQUENCE korva_pcp.sq_lote_entrada;
CREATE SEQUENCE korva_pcp.sq_numero_caixa;
CREATE SEQUENCE korva_pcp.sq_lote_separacao;
CREATE SEQUENCE korva_pcp.sq_lote_entrada_lote_abate;

---------------------------------------------------------------- product structure
CREATE TABLE korva_pcp.familia (
  id_familia bigint PRIMARY KEY,
  descricao  varchar(100)
);

CREATE TABLE korva_pcp.grupo (
  id_grupo   bigint PRIMARY KEY,
  descricao  varchar(100),
  id_familia bigint REFERENCES korva_pcp.familia
);

CREATE TABLE korva_pcp.familia_materia_prima (
  id_familia      bigint NOT NULL REFERENCES korva_pcp.familia,
  codigo_material bigint NOT NULL REFERENCES korva_mat.material,
  PRIMARY KEY (id_familia, codigo_material)
);

CREATE TABLE korva_pcp.grupo_materia_prima (
  id_grupo           bigint NOT NULL REFERENCES korva_pcp.grupo,
  sequencial_produto bigint NOT NULL REFERENCES korva_ven.produto,
  PRIMARY KEY (id_grupo, sequencial_produto)
);

CREATE TABLE korva_pcp.familia_composicao_produto (
  sequencial_produto bigint NOT NULL REFERENCES korva_ven.produto,
  id_grupo           bigint NOT NULL REFERENCES korva_pcp.grupo,
  PRIMARY KEY (sequencial_produto, id_grupo)
);
CREATE INDEX familia_composicao_produto_grupo ON korva_pcp.familia_composicao_produto (id_grupo);

---------------------------------------------------------------- lines and processes
CREATE TABLE korva_pcp.linha_producao (
  id_linha_producao              bigint PRIMARY KEY CHECK (id_linha_producao <> 0),  -- 0 is the console's "TODAS"
  codigo_empresa                 integer NOT NULL REFERENCES korva_fis.empresa,
  descricao                      varchar(100) NOT NULL,
  ativa                          smallint NOT NULL DEFAULT 1,
  utiliza_esteira_automatizada   smallint NOT NULL DEFAULT 0,
  fornecedor_esteira_automat     varchar(30),       -- 'Asuan', 'Aplipack', 'Torfresma'; else serial scale and reader
  host_automatizacao             varchar(100),
  port_automatizacao             integer,
  timeout_pesagem                integer,           -- ms
  imprime_etiqueta_erro          smallint NOT NULL DEFAULT 0,
  id_layout_pre_etq_erro         bigint REFERENCES korva_ven.layout_exp,
  id_layout_pre_etq_produto      bigint REFERENCES korva_ven.layout_exp,
  layout_pre_etq_quantidade      integer,
  id_layout_etq_entrada_desossa  bigint REFERENCES korva_ven.layout_exp,
  tipo_processo                  varchar(2),
  codigo_almoxarifado_producao   integer REFERENCES korva_mat.almoxarifado,
  codigo_fabrica                 integer,
  desativar_controle_pc_produz   smallint NOT NULL DEFAULT 0,
  permite_selecionar_op          smallint NOT NULL DEFAULT 0,
  lote_abate_etiqueta_op_destino smallint,
  informar_qtde_pecas            smallint,
  possui_etapas_producao         smallint,
  localiza_op_said_prod_codbarra smallint,
  identifica_produto_produzir    smallint,
  permite_alt_dt_impres_sd_prd   smallint
);

-- Database users allowed on a line; names as the server reports the session
-- user, compared with the trimmed user name.
CREATE TABLE korva_pcp.usuario_linha_producao (
  usuario           varchar(128) NOT NULL,
  id_linha_producao bigint NOT NULL REFERENCES korva_pcp.linha_producao ON DELETE CASCADE,
  PRIMARY KEY (usuario, id_linha_producao)
);

CREATE TABLE korva_pcp.processo (
  id_processo bigint PRIMARY KEY,
  descricao   varchar(100)
);

CREATE TABLE korva_pcp.linha_producao_processo (
  id_linha_producao   bigint NOT NULL REFERENCES korva_pcp.linha_producao ON DELETE CASCADE,
  id_processo         bigint NOT NULL REFERENCES korva_pcp.processo,
  sequencia           integer,
  pesagem_entrada     varchar(1),    -- 'A' automatic, other manual
  pesagem_saida       varchar(1),    -- 'M' manual
  agrupar             varchar(20),
  imprimir_etiqueta   smallint,
  codigo_almoxarifado integer REFERENCES korva_mat.almoxarifado,
  PRIMARY KEY (id_linha_producao, id_processo)
);

-- Work shifts; an order bound to a shift is worked only inside it.
CREATE TABLE korva_pcp.turno (
  id_turno    bigint PRIMARY KEY,
  descricao   varchar(100),
  hora_inicio varchar(5) NOT NULL CHECK (hora_inicio ~ '^([01][0-9]|2[0-3]):[0-5][0-9]$'),
  hora_fim    varchar(5) NOT NULL CHECK (hora_fim ~ '^([01][0-9]|2[0-3]):[0-5][0-9]$')
);

---------------------------------------------------------------- orders
CREATE TABLE korva_pcp.parametro_lote (
  id_parametro_lote bigint PRIMARY KEY,
  numero_lote       varchar(20),
  operacao          varchar(2)     -- 'RP' reprocessing, 'RC' reclassification
);
CREATE INDEX parametro_lote_numero ON korva_pcp.parametro_lote (numero_lote);

CREATE TABLE korva_pcp.tabela_pcp (
  id_tabela_pcp     bigint PRIMARY KEY,
  codigo_empresa    integer NOT NULL REFERENCES korva_fis.empresa,
  id_linha_producao bigint REFERENCES korva_pcp.linha_producao,
  situacao          varchar(1) NOT NULL DEFAULT 'A',   -- 'A' open
  data_programacao  timestamp(0) without time zone,    -- NULL: generic order
  prioridade        integer,
  descricao         varchar(200),
  origem            varchar(1),
  operacao          varchar(2),
  id_ordem_venda    bigint REFERENCES korva_ven.ordem_venda,
  id_familia        bigint REFERENCES korva_pcp.familia,
  id_turno          bigint REFERENCES korva_pcp.turno
);
CREATE INDEX tabela_pcp_linha ON korva_pcp.tabela_pcp (id_linha_producao, situacao, data_programacao);

CREATE TABLE korva_pcp.item_tabela_pcp (
  id_item_tabela_pcp            bigint PRIMARY KEY,
  id_tabela_pcp                 bigint NOT NULL REFERENCES korva_pcp.tabela_pcp ON DELETE CASCADE,
  sequencial_produto            bigint NOT NULL REFERENCES korva_ven.produto,
  situacao                      varchar(1) NOT NULL DEFAULT 'A',   -- 'A' open, 'C' concluded, 'P' paused
  quantidade_produzida          numeric(15,3),
  quantidade_produzir           numeric(15,3),
  tolerancia                    numeric(9,2),
  tipo_unidade_medida           varchar(1),      -- 'U' units, 'P' weight
  id_processo                   bigint REFERENCES korva_pcp.processo,
  id_parametro_lote             bigint REFERENCES korva_pcp.parametro_lote,
  id_ordem_venda                bigint REFERENCES korva_ven.ordem_venda,
  data_producao                 timestamp(0) without time zone,
  data_etiqueta                 timestamp(0) without time zone,
  data_abate                    timestamp(0) without time zone,
  dias_validade                 integer,
  dias_congelamento             integer,
  qtd_minima_pecas              integer,
  qtd_maxima_pecas              integer,
  limite_minimo_peso            numeric(15,3),
  limite_maximo_peso            numeric(15,3),
  percentual_variacao_embalagem numeric(9,2),
  tara_ordem_producao           numeric(15,3),
  tara_embalagem                numeric(15,3),
  id_idioma                     integer,
  imprime_validade              smallint,
  sexo                          varchar(10),
  prioridade_producao           integer,
  id_layout_exp                 bigint REFERENCES korva_ven.layout_exp,
  id_layout_exp_reprocesso      bigint REFERENCES korva_ven.layout_exp,
  fator_rastreabilidade_desossa numeric(15,4),
  imprime_etiqueta_pallet       smallint,
  id_layout_etiqueta_pallet     bigint REFERENCES korva_ven.layout_exp,
  quantidade_produzida_pallet   numeric(15,3),
  unidade_produzida_pallet      varchar(2),      -- 'CX' boxes, 'KG' weight
  pallet_distinto               smallint,
  enderecar_automaticamente     smallint,
  id_endereco_almoxarifado      bigint,
  exige_etiqueta_interna        smallint
);
CREATE INDEX item_tabela_pcp_tabela ON korva_pcp.item_tabela_pcp (id_tabela_pcp, sequencial_produto);
CREATE INDEX item_tabela_pcp_produto ON korva_pcp.item_tabela_pcp (sequencial_produto);

-- Production-control hours of an order: a row per working interval; an
-- interval without an end is running.
CREATE TABLE korva_pcp.historico_horas_tabela_pcp (
  id_historico_horas_tabela_pcp bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  id_tabela_pcp     bigint NOT NULL REFERENCES korva_pcp.tabela_pcp ON DELETE CASCADE,
  id_linha_producao bigint REFERENCES korva_pcp.linha_producao,
  data_inicio       timestamp(0) without time zone NOT NULL,
  data_fim          timestamp(0) without time zone,
  usuario           varchar(128) DEFAULT session_user
);
CREATE INDEX historico_horas_tabela_pcp_tabela ON korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio);

-- Link between deboning weighings and orders.
CREATE TABLE korva_pcp.ordem_producao (
  id_ordem_producao bigint PRIMARY KEY,
  id_tabela_pcp     bigint NOT NULL REFERENCES korva_pcp.tabela_pcp
);
CREATE INDEX ordem_producao_tabela ON korva_pcp.ordem_producao (id_tabela_pcp);

---------------------------------------------------------------- company parameters
CREATE TABLE korva_pcp.parametros (
  codigo_empresa                integer PRIMARY KEY REFERENCES korva_fis.empresa,
  producao                      integer REFERENCES korva_mat.tipo_movimentacao,
  reprocessamento               integer REFERENCES korva_mat.tipo_movimentacao,
  reclassificacao               integer REFERENCES korva_mat.tipo_movimentacao,
  miudos                        integer,
  desossa                       integer,
  hora_inicio_dia               timestamp(0) without time zone,   -- only the time of day counts
  atualiza_tara_embalagem       smallint,
  informar_layout_reprocesso    smallint,
  impressao_automatica_producao smallint,
  impressao_automatica_miudos   smallint,
  impressao_automatica_tendal   smallint,
  sql_carne_com_osso            text,
  utiliza_estocagem_producao    smallint,
  utiliza_estocagem_miudos      smallint,
  tipo_mov_industrializado      integer,
  tara_carretilha               numeric(15,3),
  tara_gancheira                numeric(15,3),
  desmontar_pallet_ler_etq_exp  smallint,
  imprime_lote_abate_testeira   smallint,
  utiliza_controle_paradas      smallint,
  id_motivo_estorno             bigint,
  id_tabela_pcp                 bigint REFERENCES korva_pcp.tabela_pcp,   -- default order
  utiliza_controle_producao     smallint
);

CREATE TABLE korva_pcp.parametro_numero_etiqueta (
  codigo_empresa       integer PRIMARY KEY REFERENCES korva_fis.empresa,
  formato_numero_caixa varchar(30),
  imprime_empresa      smallint
);

CREATE TABLE korva_pcp.parametros_produto_retorno (
  codigo_empresa     integer NOT NULL REFERENCES korva_pcp.parametros,
  sequencial_produto bigint  NOT NULL REFERENCES korva_ven.produto,
  tipo_peca          varchar(10) NOT NULL,
  PRIMARY KEY (codigo_empresa, sequencial_produto, tipo_peca)
);

---------------------------------------------------------------- workstation devices
CREATE TABLE korva_pcp.balanca (
  id_balanca                 bigint PRIMARY KEY,
  nome_modelo_balanca        varchar(100),
  descricao                  varchar(100),
  rotina                     varchar(1),
  forma_envio_peso           smallint,
  posicao_inicio_seq_pesagem integer,
  tamanho_seq_pesagem        integer
);

-- One row per company and workstation (estacao in upper case).
CREATE TABLE korva_pcp.parametro_balanca (
  id_parametro_balanca           bigint PRIMARY KEY,
  codigo_empresa                 integer NOT NULL REFERENCES korva_fis.empresa,
  estacao                        varchar(64) NOT NULL,
  balanca                        varchar(100),
  armazena_buffer                smallint,
  bits_dados                     smallint,
  bits_parada                    numeric(3,1),
  bits_segundos                  integer,
  caracter_estab                 varchar(5),
  caracter_zerada                varchar(5),
  casas_decimais_arredonda_peso  smallint,
  controle_fluxo                 varchar(10),
  fim_string                     integer,
  inicio_string                  integer,
  intervalo_peso                 integer,
  mascara_string_peso            varchar(50),
  numero_decimais                smallint,
  paridade                       varchar(10),
  porta                          varchar(20),
  posicoes_estab                 integer,
  posicoes_peso                  integer,
  quantidade_verificacao_peso    integer,
  sleep                          integer,
  tamanho_string                 integer,
  utiliza_estabilizacao_balanca  smallint,
  variacao_verificacao_peso      numeric,
  utiliza_estabilizacao_balancao smallint,
  porta_leitor                   varchar(20),
  tipo_leitor                    varchar(20),
  string_inicio_leitor           varchar(20),
  string_fim_leitor              varchar(20),
  bits_segundos_leitor           integer,
  bits_dados_leitor              smallint,
  bits_parada_leitor             numeric(3,1),
  paridade_leitor                varchar(10),
  controle_fluxo_leitor          varchar(10),
  enviar_feedback_leitor_serial  smallint,
  ativa_leitor_2                 smallint,
  porta_leitor_2                 varchar(20),
  tipo_leitor_2                  varchar(20),
  string_inicio_leitor_2         varchar(20),
  string_fim_leitor_2            varchar(20),
  bits_segundos_leitor_2         integer,
  bits_dados_leitor_2            smallint,
  bits_parada_leitor_2           numeric(3,1),
  paridade_leitor_2              varchar(10),
  controle_fluxo_leitor_2        varchar(10),
  env_feedback_leitor_serial_2   smallint,
  tamanho_string_leitor_2        integer,
  porta_leitor_ph                varchar(20),
  tipo_leitor_ph                 varchar(20),
  bits_segundos_leitor_ph        integer,
  bits_dados_leitor_ph           smallint,
  bits_parada_leitor_ph          numeric(3,1),
  paridade_leitor_ph             varchar(10),
  controle_fluxo_leitor_ph       varchar(10),
  utiliza_leitor_ph              smallint,
  string_inicio_leitor_ph        varchar(20),
  string_fim_leitor_ph           varchar(20),
  tamanho_medicao_ph             integer,
  posicao_inicio_medicao_ph      integer,
  numero_decimais_medicao_ph     smallint,
  tamanho_string_leitor_ph       integer,
  usa_spool_impressao_etiqueta   smallint,
  terminal_sem_porta_serial      smallint,
  utiliza_rfid                   smallint,
  equip_clas_utiliza             smallint,
  equip_clas_confirmacao_auto    smallint,
  equip_clas_carc_ini_str        varchar(20),
  equip_clas_carc_fim_str        varchar(20),
  equip_clas_porta               varchar(20),
  equip_clas_bits_segundos       integer,
  equip_clas_bits_dados          smallint,
  equip_clas_bits_parada         numeric(3,1),
  equip_clas_paridade            varchar(10),
  equip_clas_controle_fluxo      varchar(10),
  equip_clas_inicio_toucinho     smallint,
  equip_clas_tamanho_toucinho    smallint,
  equip_clas_inicio_lombo        smallint,
  equip_clas_tamanho_lombo       smallint,
  equip_clas_inicio_pcm          smallint,
  equip_clas_tamanho_pcm         smallint,
  trocar_prod_balanca_zerada     smallint,
  porta_impressora_1             varchar(255),
  porta_impressora_2             varchar(255),
  terminal_dif                   smallint,
  resolucao_impressora_zebra     varchar(1),     -- '1' 203 dpi, '2' 300 dpi, '3' 600 dpi
  plc_comunicacao                varchar(30),
  plc_tag_server                 varchar(200),
  plc_tag_identificador          varchar(200),
  plc_tag_read_item1             varchar(200),
  plc_tag_write_item1            varchar(200),
  CONSTRAINT parametro_balanca_estacao UNIQUE (codigo_empresa, estacao)
);
CREATE INDEX parametro_balanca_estacao_upper ON korva_pcp.parametro_balanca (upper(estacao));

-- Scales of a workstation; non-NULL columns override the workstation's.
CREATE TABLE korva_pcp.parametro_balanca_item (
  id_parametro_balanca_item     bigint PRIMARY KEY,
  id_parametro_balanca          bigint NOT NULL REFERENCES korva_pcp.parametro_balanca ON DELETE CASCADE,
  id_balanca                    bigint REFERENCES korva_pcp.balanca,
  padrao                        smallint,
  comunicacao                   varchar(1),     -- 'S' serial, 'I' TCP
  ip                            varchar(64),
  ip_porta                      integer,
  detectar_porta_serial         smallint,
  comando_leitura_balanca       smallint,
  protocolo_captura_peso        smallint,
  tamanho_buffer                smallint,
  forma_envio_peso              smallint,
  posicao_inicio_seq_pesagem    integer,
  tamanho_seq_pesagem           integer,
  armazena_buffer               smallint,
  bits_dados                    smallint,
  bits_parada                   numeric(3,1),
  bits_segundos                 integer,
  caracter_estab                varchar(5),
  caracter_zerada               varchar(5),
  casas_decimais_arredonda_peso smallint,
  controle_fluxo                varchar(10),
  fim_string                    integer,
  inicio_string                 integer,
  intervalo_peso                integer,
  mascara_string_peso           varchar(50),
  numero_decimais               smallint,
  paridade                      varchar(10),
  porta                         varchar(20),
  posicoes_estab                integer,
  posicoes_peso                 integer,
  quantidade_verificacao_peso   integer,
  sleep                         integer,
  tamanho_string                integer,
  utiliza_estabilizacao_balanca smallint,
  variacao_verificacao_peso     numeric
);
CREATE INDEX parametro_balanca_item_estacao ON korva_pcp.parametro_balanca_item (id_parametro_balanca);

---------------------------------------------------------------- export lots and pre-labels
CREATE TABLE korva_pcp.lote_separacao (
  id_lote_separacao  bigint PRIMARY KEY,
  codigo_empresa     integer REFERENCES korva_fis.empresa,
  data_lote          timestamp(0) without time zone NOT NULL,
  sequencial_produto bigint REFERENCES korva_ven.produto,
  sequencia_lote     integer NOT NULL,
  peso_limite_lote   numeric(15,3),
  peso_produzido     numeric(15,3),
  total_amostras     integer,
  situacao           varchar(1) NOT NULL DEFAULT 'A',   -- 'A' open, 'F' closed
  CONSTRAINT lote_separacao_sequencia UNIQUE (data_lote, sequencia_lote)
);
CREATE INDEX lote_separacao_produto ON korva_pcp.lote_separacao (sequencial_produto, data_lote);

-- Pre-labels: one per box, printed before weighing; the id is the box number
-- the equipment reads (id_alfa: the short alphanumeric key some conveyors read).
CREATE TABLE korva_pcp.pre_etiqueta (
  id_pre_etiqueta        bigint PRIMARY KEY,
  id_alfa                varchar(10) UNIQUE,
  id_linha_producao      bigint REFERENCES korva_pcp.linha_producao,
  sequencial_produto     bigint REFERENCES korva_ven.produto,
  id_tabela_pcp          bigint REFERENCES korva_pcp.tabela_pcp,
  amostra                varchar(1),
  data_coleta_amostra    timestamp(0) without time zone,
  amostra_automatica     smallint,
  user_separacao_amostra varchar(128),
  data_separacao_amostra timestamp(0) without time zone,
  peso_liquido           numeric(15,3),
  tara                   numeric(15,3),
  pecas                  integer,
  id_lote_separacao      bigint REFERENCES korva_pcp.lote_separacao,
  sequencia_etiqueta     integer,
  ultima_etiqueta_lote   smallint,
  data_criacao           timestamp(0) without time zone DEFAULT LOCALTIMESTAMP(0)
);
CREATE INDEX pre_etiqueta_lote_separacao ON korva_pcp.pre_etiqueta (id_lote_separacao);
CREATE INDEX pre_etiqueta_dia ON korva_pcp.pre_etiqueta (date_trunc('day', data_criacao), sequencial_produto);
CREATE INDEX pre_etiqueta_tabela ON korva_pcp.pre_etiqueta (id_tabela_pcp, sequencial_produto);

---------------------------------------------------------------- box records
CREATE TABLE korva_pcp.recepcao_item_rastreado (
  id_recepcao_item_rastreado bigint PRIMARY KEY,
  id_recepcao_produto        bigint REFERENCES korva_ven.recepcao_produto,
  ignorar_recepcao           smallint
);

CREATE TABLE korva_pcp.lote_entrada (
  id_lote_entrada           bigint PRIMARY KEY,
  numero_caixa              varchar(30),
  data_producao             timestamp(0) without time zone,
  sequencial_produto        bigint REFERENCES korva_ven.produto,
  peso                      numeric(15,3),
  quantidade                integer,
  tipo_movimento            integer REFERENCES korva_mat.tipo_movimentacao,
  especie_movimento         varchar(10),
  data_validade             timestamp(0) without time zone,
  data_impressa             timestamp(0) without time zone,
  data_etiqueta             timestamp(0) without time zone DEFAULT LOCALTIMESTAMP(0),
  data_abate                timestamp(0) without time zone,
  data_congelamento         timestamp(0) without time zone,
  tipo_embalagem            smallint,
  tara_total                numeric(15,3),
  tara_embalagem            numeric(15,3),
  tara_caixa                numeric(15,3),
  estorno                   smallint NOT NULL DEFAULT 0,
  segunda_via               smallint NOT NULL DEFAULT 0,
  reprocessamento           smallint NOT NULL DEFAULT 0,
  reimpressao               smallint NOT NULL DEFAULT 0,
  producao                  smallint NOT NULL DEFAULT 0,
  liberado                  smallint NOT NULL DEFAULT 0,
  cancelado                 smallint NOT NULL DEFAULT 0,
  codigo_almoxarifado       integer REFERENCES korva_mat.almoxarifado,
  usuario_criacao           varchar(128) DEFAULT session_user,
  id_idioma                 integer,
  sexo                      varchar(10),
  origem                    varchar(1),
  nome_terminal             varchar(64),
  id_tabela_pcp             bigint REFERENCES korva_pcp.tabela_pcp,
  id_item_tabela_pcp        bigint REFERENCES korva_pcp.item_tabela_pcp,
  id_parametro_lote         bigint REFERENCES korva_pcp.parametro_lote,
  id_linha_producao         bigint REFERENCES korva_pcp.linha_producao,
  id_ordem_venda            bigint REFERENCES korva_ven.ordem_venda,
  id_processo               bigint REFERENCES korva_pcp.processo,
  codigo_sif                integer,
  peso_padrao_real          numeric(15,3),
  utiliza_processo_producao smallint NOT NULL DEFAULT 0,
  agruparprocesso           varchar(20),
  peso_recipiente           numeric(15,3) DEFAULT 0,
  qtde_vara                 numeric(15,3) DEFAULT 0,
  tara_total_vara           numeric(15,3) DEFAULT 0,
  id_recipiente_industrial  bigint,
  id_lote_anterior          bigint REFERENCES korva_pcp.lote_entrada ON DELETE SET NULL,
  id_local_producao         bigint,
  id_pallet                 bigint,
  id_recepcao_origem        bigint,
  id_rastreio_origem        bigint REFERENCES korva_pcp.recepcao_item_rastreado,
  id_item_recepcao_produto  bigint,
  id_item_lote_devolucao    bigint,
  -- the box cycle's records: 0 until the box label printed, then 1 (a box
  -- whose label failed can be labelled when it comes back); null for records
  -- written elsewhere, whose labels the cycle does not follow
  etiqueta_impressa         smallint
);
CREATE INDEX lote_entrada_numero_caixa ON korva_pcp.lote_entrada (numero_caixa);
-- the line's figures count the box records still waiting for their label
CREATE INDEX lote_entrada_sem_etiqueta ON korva_pcp.lote_entrada (id_lote_entrada) WHERE etiqueta_impressa = 0;
CREATE INDEX lote_entrada_item ON korva_pcp.lote_entrada (id_item_tabela_pcp, producao);
CREATE INDEX lote_entrada_tabela ON korva_pcp.lote_entrada (id_tabela_pcp, sequencial_produto);
CREATE INDEX lote_entrada_rastreio ON korva_pcp.lote_entrada (id_rastreio_origem) WHERE id_rastreio_origem IS NOT NULL;
CREATE INDEX lote_entrada_anterior ON korva_pcp.lote_entrada (id_lote_anterior) WHERE id_lote_anterior IS NOT NULL;

-- Box records deleted while a print was being cancelled, with the reason
-- (written by the delete trigger of lote_entrada, see the routines).
CREATE TABLE korva_pcp.lote_entrada_nao_impresso (
  id_lote_entrada_nao_impresso bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  id_lote_entrada    bigint NOT NULL,
  numero_caixa       varchar(30),
  sequencial_produto bigint,
  peso               numeric(15,3),
  id_tabela_pcp      bigint,
  id_item_tabela_pcp bigint,
  id_linha_producao  bigint,
  nome_terminal      varchar(64),
  motivo             varchar(4000),
  data_cancelamento  timestamp(0) without time zone NOT NULL DEFAULT LOCALTIMESTAMP(0),
  usuario            varchar(128) NOT NULL DEFAULT session_user
);
CREATE INDEX lote_entrada_nao_impresso_lote ON korva_pcp.lote_entrada_nao_impresso (id_lote_entrada);

CREATE TABLE korva_pcp.lote_entrada_lote_abate (
  id_lote_entrada_lote_abate bigint PRIMARY KEY,
  id_lote_entrada            bigint NOT NULL REFERENCES korva_pcp.lote_entrada ON DELETE CASCADE,
  id_lote_abate              bigint NOT NULL REFERENCES korva_pec.lote_abate,
  quantidade_peca            integer,
  CONSTRAINT lote_entrada_lote_abate_uk UNIQUE (id_lote_entrada, id_lote_abate)
);

-- Lot stock account (korva_pcp.pkg_conta_corrente_lote_incluir).
CREATE TABLE korva_pcp.conta_corrente_lote (
  id_conta_corrente_lote bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  id_lote_entrada        bigint NOT NULL REFERENCES korva_pcp.lote_entrada ON DELETE CASCADE,
  id_movimento           bigint,
  sequencial_produto     bigint REFERENCES korva_ven.produto,
  codigo_almoxarifado    integer REFERENCES korva_mat.almoxarifado,
  numero_caixa           varchar(30),
  data_producao          timestamp(0) without time zone,
  peso                   numeric(15,3),
  id_documento           bigint,
  tipo_movimento         integer REFERENCES korva_mat.tipo_movimentacao,
  especie_movimento      varchar(10),
  entrada_saida          varchar(1) NOT NULL CHECK (entrada_saida IN ('E', 'S')),
  estorno                smallint NOT NULL DEFAULT 0,
  data_criacao           timestamp(0) without time zone NOT NULL DEFAULT LOCALTIMESTAMP(0),
  usuario_criacao        varchar(128) DEFAULT session_user
);
CREATE INDEX conta_corrente_lote_lote ON korva_pcp.conta_corrente_lote (id_lote_entrada, data_criacao);

CREATE TABLE korva_pcp.etiqueta_interna (
  id_etiqueta_interna bigint PRIMARY KEY,
  id_lote_entrada     bigint REFERENCES korva_pcp.lote_entrada ON DELETE SET NULL
);
CREATE INDEX etiqueta_interna_lote ON korva_pcp.etiqueta_interna (id_lote_entrada) WHERE id_lote_entrada IS NOT NULL;

CREATE TABLE korva_pcp.segunda_via (
  id_segunda_via        bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  id_lote_entrada       bigint REFERENCES korva_pcp.lote_entrada ON DELETE CASCADE,
  id_motivo_segunda_via bigint,
  estacao               varchar(64),
  data_criacao          timestamp(0) without time zone NOT NULL DEFAULT LOCALTIMESTAMP(0),
  usuario_criacao       varchar(128) DEFAULT session_user
);
CREATE INDEX segunda_via_lote ON korva_pcp.segunda_via (id_lote_entrada);

CREATE TABLE korva_pcp.prateleira (
  id_prateleira      bigint PRIMARY KEY,
  numero_prateleira  integer,
  sequencial_produto bigint REFERENCES korva_ven.produto,   -- NULL: loose shelf
  corredor           integer
);

CREATE TABLE korva_pcp.item_prateleira (
  id_item_prateleira bigint PRIMARY KEY,
  id_prateleira      bigint NOT NULL REFERENCES korva_pcp.prateleira ON DELETE CASCADE,
  ordem              integer,
  id_lote_entrada    bigint REFERENCES korva_pcp.lote_entrada ON DELETE SET NULL
);
CREATE INDEX item_prateleira_prateleira ON korva_pcp.item_prateleira (id_prateleira, ordem);
CREATE INDEX item_prateleira_lote ON korva_pcp.item_prateleira (id_lote_entrada) WHERE id_lote_entrada IS NOT NULL;

---------------------------------------------------------------- production log
-- One row per box the automatic cycle handled (success or error). The line,
-- pre-label and box columns are deliberately not foreign keys: the cycle writes
-- line 0 ("TODAS"), pre-label numbers that do not exist, and (in the row of an
-- unexpected failure) the id it had taken for a box that was never inserted; a
-- refused insert would end the reading thread. Deleting a box clears its id
-- here (trigger in the routines).
CREATE TABLE korva_pcp.producao_automatica (
  id_producao_automatica bigint PRIMARY KEY,
  id_linha_producao      bigint,
  id_pre_etiqueta        bigint,
  id_lote_entrada        bigint,
  id_tabela_pcp          bigint REFERENCES korva_pcp.tabela_pcp,
  data_producao          timestamp(0) without time zone,
  data_criacao           timestamp(0) without time zone NOT NULL DEFAULT LOCALTIMESTAMP(0),
  usuario_criacao        varchar(128) DEFAULT session_user,
  string_plc             varchar(4000),
  mensagem_erro          varchar(4000),
  origem_automatica      smallint NOT NULL DEFAULT 1,  -- 1 = written by the automatic cycle
  -- on the last row a box's cycle wrote: milliseconds from the box received
  -- to its reply (the line's figures take their median)
  tempo_ciclo_ms         integer,
  -- a row kept in a station's journal while the server was away: its key
  -- there, so the station writes it once
  id_diario              uuid
);
-- "box already used" check on every box
CREATE INDEX producao_automatica_pre_etiqueta ON korva_pcp.producao_automatica (id_pre_etiqueta);
-- the console lists one day (of one line): date_trunc('day', data_criacao) = :d
CREATE INDEX producao_automatica_dia ON korva_pcp.producao_automatica (date_trunc('day', data_criacao), id_linha_producao);
-- the figures of every line read one day as a range on the creation time
CREATE INDEX producao_automatica_criacao ON korva_pcp.producao_automatica (data_criacao);
-- the console's grid: one day's rows newest first, a page at a time
CREATE INDEX producao_automatica_dia_id ON korva_pcp.producao_automatica (date_trunc('day', data_criacao), id_producao_automatica);
CREATE INDEX producao_automatica_lote ON korva_pcp.producao_automatica (id_lote_entrada) WHERE id_lote_entrada IS NOT NULL;
CREATE UNIQUE INDEX producao_automatica_diario ON korva_pcp.producao_automatica (id_diario) WHERE id_diario IS NOT NULL;
