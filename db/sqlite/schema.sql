-- ERP tables behind the bank statement screen (embedded SQLite).
-- Every schema is a database file of its own, attached under the schema's
-- name; foreign keys stay inside one file. Text lengths are checked here
-- because SQLite does not enforce declared sizes. Days are 'yyyy-MM-dd'
-- text, date-times 'yyyy-MM-dd HH:mm:ss'.

-- ---------------------------------------------------------------------------
-- zepra: users, permissions, settings, session exchange, key list
-- ---------------------------------------------------------------------------

CREATE TABLE zepra.usuario (
  usuario VARCHAR(30) NOT NULL,
  nome    VARCHAR(60),
  CONSTRAINT pk_usuario PRIMARY KEY (usuario),
  CONSTRAINT ck_usuario_usuario_len CHECK (length(usuario) <= 30),
  CONSTRAINT ck_usuario_nome_len CHECK (length(nome) <= 60)
);

CREATE TABLE zepra.permissao_usuario (
  usuario   VARCHAR(30) NOT NULL,
  tela      VARCHAR(60) NOT NULL,
  no_insert NUMERIC(1) DEFAULT 0,
  no_update NUMERIC(1) DEFAULT 0,
  no_delete NUMERIC(1) DEFAULT 0,
  CONSTRAINT pk_permissao_usuario PRIMARY KEY (usuario, tela),
  CONSTRAINT fk_permissao_usuario_usuario FOREIGN KEY (usuario) REFERENCES usuario (usuario),
  CONSTRAINT ck_permissao_usuario_usuario_len CHECK (length(usuario) <= 30),
  CONSTRAINT ck_permissao_usuario_tela_len CHECK (length(tela) <= 60)
);

CREATE TABLE zepra.usuario_empresa (
  usuario        VARCHAR(30) NOT NULL,
  codigo_empresa NUMERIC(4) NOT NULL,
  CONSTRAINT pk_usuario_empresa PRIMARY KEY (usuario, codigo_empresa),
  CONSTRAINT fk_usuario_empresa_usuario FOREIGN KEY (usuario) REFERENCES usuario (usuario),
  CONSTRAINT ck_usuario_empresa_usuario_len CHECK (length(usuario) <= 30)
);

-- One row of system settings.
CREATE TABLE zepra.config_zepra (
  id_config              NUMERIC(1) DEFAULT 1 NOT NULL,
  plano_contas_unificado NUMERIC(1) DEFAULT 0 NOT NULL,
  CONSTRAINT pk_config_zepra PRIMARY KEY (id_config),
  CONSTRAINT ck_config_zepra_id_config CHECK (id_config = 1),
  CONSTRAINT ck_config_zepra_plano_contas_unificado CHECK (plano_contas_unificado IN (0, 1))
);

-- Connection parameters the host hands over; read and deleted by the plug-in.
CREATE TABLE zepra.zepra_session (
  name    VARCHAR(100) NOT NULL,
  c_value VARCHAR(4000),
  n_value NUMERIC,
  CONSTRAINT ck_zepra_session_name_len CHECK (length(name) <= 100),
  CONSTRAINT ck_zepra_session_c_value_len CHECK (length(c_value) <= 4000)
);
CREATE INDEX zepra.ix_zepra_session_name ON zepra_session (name);

-- Sets of values handed to later statements, one set per key.
CREATE TABLE zepra.clausula_in (
  chave    INTEGER NOT NULL,
  numero   NUMERIC,
  data     DATE,
  caracter VARCHAR(200),
  CONSTRAINT ck_clausula_in_caracter_len CHECK (length(caracter) <= 200)
);
CREATE INDEX zepra.ix_clausula_in_chave ON clausula_in (chave);

-- ---------------------------------------------------------------------------
-- zepra_fis: companies, branches, chart of accounts
-- ---------------------------------------------------------------------------

CREATE TABLE zepra_fis.empresa (
  codigo_empresa NUMERIC(4) NOT NULL,
  razao_social   VARCHAR(60) NOT NULL,
  nome_fantasia  VARCHAR(60),
  cnpj           VARCHAR(14),
  logotipo       BLOB,
  CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa),
  CONSTRAINT ck_empresa_razao_social_len CHECK (length(razao_social) <= 60),
  CONSTRAINT ck_empresa_nome_fantasia_len CHECK (length(nome_fantasia) <= 60),
  CONSTRAINT ck_empresa_cnpj_len CHECK (length(cnpj) <= 14)
);

-- codigo_filial is a company that is a branch of codigo_empresa.
CREATE TABLE zepra_fis.filial (
  codigo_empresa NUMERIC(4) NOT NULL,
  codigo_filial  NUMERIC(4) NOT NULL,
  CONSTRAINT pk_filial PRIMARY KEY (codigo_empresa, codigo_filial),
  CONSTRAINT fk_filial_empresa FOREIGN KEY (codigo_empresa) REFERENCES empresa (codigo_empresa),
  CONSTRAINT fk_filial_filial FOREIGN KEY (codigo_filial) REFERENCES empresa (codigo_empresa)
);
CREATE INDEX zepra_fis.ix_filial_filial ON filial (codigo_filial);

-- conta: the commitment (zepra_ger.empenho) this account stands for in a
-- unified chart.
CREATE TABLE zepra_fis.conta_contabil (
  codigo_conta_contabil     NUMERIC(10) NOT NULL,
  codigo_empresa            NUMERIC(4) NOT NULL,
  conta                     NUMERIC(10),
  classificacao             VARCHAR(30),
  descricao                 VARCHAR(60) NOT NULL,
  codigo_conta_contabil_pai NUMERIC(10),
  possui_centro_custo       NUMERIC(1) DEFAULT 0 NOT NULL,
  CONSTRAINT pk_conta_contabil PRIMARY KEY (codigo_conta_contabil),
  CONSTRAINT fk_conta_contabil_empresa FOREIGN KEY (codigo_empresa) REFERENCES empresa (codigo_empresa),
  CONSTRAINT fk_conta_contabil_pai FOREIGN KEY (codigo_conta_contabil_pai) REFERENCES conta_contabil (codigo_conta_contabil),
  CONSTRAINT ck_conta_contabil_classificacao_len CHECK (length(classificacao) <= 30),
  CONSTRAINT ck_conta_contabil_descricao_len CHECK (length(descricao) <= 60)
);
CREATE INDEX zepra_fis.ix_conta_contabil_conta ON conta_contabil (conta, codigo_empresa);
CREATE INDEX zepra_fis.ix_conta_contabil_pai ON conta_contabil (codigo_conta_contabil_pai);

CREATE TABLE zepra_fis.conta_contabil_objeto_custo (
  codigo_conta_contabil NUMERIC(10) NOT NULL,
  codigo_objeto_custo   NUMERIC(10) NOT NULL,
  CONSTRAINT pk_conta_contabil_objeto_custo PRIMARY KEY (codigo_conta_contabil, codigo_objeto_custo),
  CONSTRAINT fk_conta_contabil_objeto_custo_conta FOREIGN KEY (codigo_conta_contabil) REFERENCES conta_contabil (codigo_conta_contabil)
);
CREATE INDEX zepra_fis.ix_conta_contabil_objeto_custo_objeto ON conta_contabil_objeto_custo (codigo_objeto_custo);

-- Each connection sees and clears only the inconsistencies it wrote: the
-- view stands for the table, zepra_sessao_id() is the connection's own id.
CREATE TABLE zepra_fis.inconsistencia_contabilizacao_dados (
  sessao         INTEGER NOT NULL,
  codigo_empresa NUMERIC(4),
  data           DATE,
  chave          VARCHAR(60),
  especie        VARCHAR(20),
  documento      VARCHAR(60),
  descricao_erro VARCHAR(4000),
  CONSTRAINT ck_inconsistencia_contabilizacao_chave_len CHECK (length(chave) <= 60),
  CONSTRAINT ck_inconsistencia_contabilizacao_especie_len CHECK (length(especie) <= 20),
  CONSTRAINT ck_inconsistencia_contabilizacao_documento_len CHECK (length(documento) <= 60),
  CONSTRAINT ck_inconsistencia_contabilizacao_descricao_erro_len CHECK (length(descricao_erro) <= 4000)
);
CREATE INDEX zepra_fis.ix_inconsistencia_contabilizacao_dados_sessao ON inconsistencia_contabilizacao_dados (sessao);
CREATE VIEW zepra_fis.inconsistencia_contabilizacao AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM inconsistencia_contabilizacao_dados
   WHERE sessao = zepra_sessao_id();
CREATE TRIGGER zepra_fis.tg_inconsistencia_contabilizacao_ins
INSTEAD OF INSERT ON inconsistencia_contabilizacao
BEGIN
    INSERT INTO inconsistencia_contabilizacao_dados (sessao, codigo_empresa, data, chave, especie, documento, descricao_erro)
    VALUES (zepra_sessao_id(), NEW.codigo_empresa, NEW.data, NEW.chave, NEW.especie, NEW.documento, NEW.descricao_erro);
END;
-- The view has no row identity: a deleted row takes its equals of the
-- session with it, which the statement would have deleted as well.
CREATE TRIGGER zepra_fis.tg_inconsistencia_contabilizacao_del
INSTEAD OF DELETE ON inconsistencia_contabilizacao
BEGIN
    DELETE FROM inconsistencia_contabilizacao_dados
     WHERE sessao = zepra_sessao_id()
       AND codigo_empresa IS OLD.codigo_empresa AND data IS OLD.data AND chave IS OLD.chave
       AND especie IS OLD.especie AND documento IS OLD.documento AND descricao_erro IS OLD.descricao_erro;
END;

-- ---------------------------------------------------------------------------
-- zepra_ger: commitments and cost objects
-- ---------------------------------------------------------------------------

CREATE TABLE zepra_ger.empenho (
  codigo_empenho             NUMERIC(10) NOT NULL,
  descricao                  VARCHAR(60) NOT NULL,
  ativo                      NUMERIC(1) DEFAULT 1 NOT NULL,
  tipo_empenho_financeiro    NUMERIC(1) DEFAULT 1 NOT NULL,
  permite_movimento_bancario NUMERIC(1) DEFAULT 1 NOT NULL,
  CONSTRAINT pk_empenho PRIMARY KEY (codigo_empenho),
  CONSTRAINT ck_empenho_descricao_len CHECK (length(descricao) <= 60)
);

CREATE TABLE zepra_ger.objeto_custo (
  codigo_objeto_custo NUMERIC(10) NOT NULL,
  descricao           VARCHAR(60) NOT NULL,
  ativo               NUMERIC(1) DEFAULT 1 NOT NULL,
  CONSTRAINT pk_objeto_custo PRIMARY KEY (codigo_objeto_custo),
  CONSTRAINT ck_objeto_custo_descricao_len CHECK (length(descricao) <= 60)
);

CREATE TABLE zepra_ger.empenho_conta (
  codigo_empenho      NUMERIC(10) NOT NULL,
  codigo_objeto_custo NUMERIC(10) NOT NULL,
  CONSTRAINT pk_empenho_conta PRIMARY KEY (codigo_empenho, codigo_objeto_custo),
  CONSTRAINT fk_empenho_conta_empenho FOREIGN KEY (codigo_empenho) REFERENCES empenho (codigo_empenho),
  CONSTRAINT fk_empenho_conta_objeto_custo FOREIGN KEY (codigo_objeto_custo) REFERENCES objeto_custo (codigo_objeto_custo)
);
CREATE INDEX zepra_ger.ix_empenho_conta_objeto_custo ON empenho_conta (codigo_objeto_custo);

-- ---------------------------------------------------------------------------
-- zepra_fin: banks, accounts, histories, statements
-- ---------------------------------------------------------------------------

-- Sequences: value is the last number handed out.
CREATE TABLE zepra_fin.sequences (
  name      TEXT PRIMARY KEY,
  value     INTEGER NOT NULL,
  increment INTEGER NOT NULL DEFAULT 1
);
INSERT INTO zepra_fin.sequences (name, value) VALUES ('sq_extrato_bancario', 0);
INSERT INTO zepra_fin.sequences (name, value) VALUES ('sq_extrato_bancario_item', 0);

CREATE TABLE zepra_fin.parametros (
  codigo_empresa                 NUMERIC(4) NOT NULL,
  bloquear_alteracao_extrato_imp NUMERIC(1) DEFAULT 0,
  CONSTRAINT pk_parametros PRIMARY KEY (codigo_empresa)
);

CREATE TABLE zepra_fin.banco (
  codigo_banco NUMERIC(3) NOT NULL,
  nome         VARCHAR(60) NOT NULL,
  CONSTRAINT pk_banco PRIMARY KEY (codigo_banco),
  CONSTRAINT ck_banco_nome_len CHECK (length(nome) <= 60)
);

CREATE TABLE zepra_fin.agencia (
  sequencial_agencia NUMERIC(10) NOT NULL,
  codigo_banco       NUMERIC(3) NOT NULL,
  codigo_agencia     NUMERIC(5) NOT NULL,
  digito             VARCHAR(1),
  nome               VARCHAR(60) NOT NULL,
  CONSTRAINT pk_agencia PRIMARY KEY (sequencial_agencia),
  CONSTRAINT fk_agencia_banco FOREIGN KEY (codigo_banco) REFERENCES banco (codigo_banco),
  CONSTRAINT ck_agencia_digito_len CHECK (length(digito) <= 1),
  CONSTRAINT ck_agencia_nome_len CHECK (length(nome) <= 60)
);
CREATE INDEX zepra_fin.ix_agencia_banco_agencia ON agencia (codigo_banco, codigo_agencia);

CREATE TABLE zepra_fin.conta_corrente (
  sequencial_conta_corrente  NUMERIC(10) NOT NULL,
  sequencial_agencia         NUMERIC(10) NOT NULL,
  codigo_empresa             NUMERIC(4) NOT NULL,
  numero_conta               NUMERIC(17) NOT NULL,
  digito                     VARCHAR(1),
  nome                       VARCHAR(60) NOT NULL,
  ativa                      VARCHAR(1) DEFAULT 'S' NOT NULL,
  formato_conta_arquivo_ofx  VARCHAR(20),
  posicao_final_tag_memo_ofx NUMERIC(4),
  CONSTRAINT pk_conta_corrente PRIMARY KEY (sequencial_conta_corrente),
  CONSTRAINT fk_conta_corrente_agencia FOREIGN KEY (sequencial_agencia) REFERENCES agencia (sequencial_agencia),
  CONSTRAINT ck_conta_corrente_ativa CHECK (ativa IN ('S', 'N')),
  CONSTRAINT ck_conta_corrente_digito_len CHECK (length(digito) <= 1),
  CONSTRAINT ck_conta_corrente_nome_len CHECK (length(nome) <= 60),
  CONSTRAINT ck_conta_corrente_formato_conta_arquivo_ofx_len CHECK (length(formato_conta_arquivo_ofx) <= 20)
);
CREATE INDEX zepra_fin.ix_conta_corrente_agencia ON conta_corrente (sequencial_agencia, numero_conta);
CREATE INDEX zepra_fin.ix_conta_corrente_empresa ON conta_corrente (codigo_empresa, numero_conta);
CREATE INDEX zepra_fin.ix_conta_corrente_numero ON conta_corrente (numero_conta);

CREATE TABLE zepra_fin.cliente (
  codigo_cliente NUMERIC(10) NOT NULL,
  razao_social   VARCHAR(60) NOT NULL,
  cnpj_cpf       VARCHAR(14),
  CONSTRAINT pk_cliente PRIMARY KEY (codigo_cliente),
  CONSTRAINT ck_cliente_razao_social_len CHECK (length(razao_social) <= 60),
  CONSTRAINT ck_cliente_cnpj_cpf_len CHECK (length(cnpj_cpf) <= 14)
);

-- tipo: 'D' debit, 'C' credit; compensacao 1 marks clearing species.
CREATE TABLE zepra_fin.especie_movimento (
  codigo_especie_movimento VARCHAR(5) NOT NULL,
  descricao                VARCHAR(60) NOT NULL,
  tipo                     VARCHAR(1) NOT NULL,
  compensacao              NUMERIC(1) DEFAULT 0 NOT NULL,
  CONSTRAINT pk_especie_movimento PRIMARY KEY (codigo_especie_movimento),
  CONSTRAINT ck_especie_movimento_tipo CHECK (tipo IN ('D', 'C')),
  CONSTRAINT ck_especie_movimento_codigo_especie_movimento_len CHECK (length(codigo_especie_movimento) <= 5),
  CONSTRAINT ck_especie_movimento_descricao_len CHECK (length(descricao) <= 60)
);

CREATE TABLE zepra_fin.historico_bancario (
  codigo_historico_bancario    NUMERIC(6) NOT NULL,
  descricao                    VARCHAR(60) NOT NULL,
  codigo_especie_movimento     VARCHAR(5),
  codigo_empenho               NUMERIC(10),
  codigo_objeto_custo          NUMERIC(10),
  gerar_movimento_bancario     NUMERIC(1) DEFAULT 0 NOT NULL,
  gera_credito_indefinido      NUMERIC(1) DEFAULT 0 NOT NULL,
  permite_alterar_especie      NUMERIC(1) DEFAULT 0 NOT NULL,
  permite_alterar_empenho      NUMERIC(1) DEFAULT 0 NOT NULL,
  permite_alterar_objeto_custo NUMERIC(1) DEFAULT 0 NOT NULL,
  CONSTRAINT pk_historico_bancario PRIMARY KEY (codigo_historico_bancario),
  CONSTRAINT fk_historico_bancario_especie FOREIGN KEY (codigo_especie_movimento) REFERENCES especie_movimento (codigo_especie_movimento),
  CONSTRAINT ck_historico_bancario_descricao_len CHECK (length(descricao) <= 60),
  CONSTRAINT ck_historico_bancario_codigo_especie_movimento_len CHECK (length(codigo_especie_movimento) <= 5)
);

-- How a bank's own history text maps to the system histories: forma 0 the
-- whole text, 1 its beginning; atualiza_extrato null or 1 keeps it in force.
CREATE TABLE zepra_fin.historico_conciliacao_extrato (
  id_historico_conciliacao_extrato NUMERIC(10) NOT NULL,
  codigo_banco                     NUMERIC(3) NOT NULL,
  historico_correspondente         VARCHAR(255),
  forma_busca_hist_bancario        NUMERIC(1) DEFAULT 0 NOT NULL,
  codigo_historico_bancario        NUMERIC(6),
  codigo_historico_bancario_deb    NUMERIC(6),
  atualiza_extrato                 NUMERIC(1) DEFAULT 1,
  CONSTRAINT pk_historico_conciliacao_extrato PRIMARY KEY (id_historico_conciliacao_extrato),
  CONSTRAINT fk_historico_conciliacao_extrato_banco FOREIGN KEY (codigo_banco) REFERENCES banco (codigo_banco),
  CONSTRAINT fk_historico_conciliacao_extrato_cred FOREIGN KEY (codigo_historico_bancario) REFERENCES historico_bancario (codigo_historico_bancario),
  CONSTRAINT fk_historico_conciliacao_extrato_deb FOREIGN KEY (codigo_historico_bancario_deb) REFERENCES historico_bancario (codigo_historico_bancario),
  CONSTRAINT ck_historico_conciliacao_extrato_forma CHECK (forma_busca_hist_bancario IN (0, 1)),
  CONSTRAINT ck_historico_conciliacao_extrato_historico_correspondente_len CHECK (length(historico_correspondente) <= 255)
);
CREATE INDEX zepra_fin.ix_historico_conciliacao_extrato_banco ON historico_conciliacao_extrato (codigo_banco, historico_correspondente);

-- One statement per account and movement day.
CREATE TABLE zepra_fin.extrato_bancario (
  id_extrato_bancario       NUMERIC(10) NOT NULL,
  sequencial_conta_corrente NUMERIC(10) NOT NULL,
  data_movimento            DATE NOT NULL,
  situacao                  VARCHAR(1) DEFAULT 'A' NOT NULL,
  origem                    VARCHAR(1),
  data_criacao              TIMESTAMP DEFAULT (datetime('now', 'localtime')),
  usuario_criacao           VARCHAR(30) DEFAULT (session_user()),
  data_conciliacao          TIMESTAMP,
  usuario_conciliacao       VARCHAR(30),
  arquivo_importado         BLOB,
  CONSTRAINT pk_extrato_bancario PRIMARY KEY (id_extrato_bancario),
  CONSTRAINT uk_extrato_bancario_conta_data UNIQUE (sequencial_conta_corrente, data_movimento),
  CONSTRAINT fk_extrato_bancario_conta FOREIGN KEY (sequencial_conta_corrente) REFERENCES conta_corrente (sequencial_conta_corrente),
  CONSTRAINT ck_extrato_bancario_situacao CHECK (situacao IN ('A', 'D', 'C')),
  CONSTRAINT ck_extrato_bancario_origem CHECK (origem IN ('M', 'A')),
  CONSTRAINT ck_extrato_bancario_usuario_criacao_len CHECK (length(usuario_criacao) <= 30),
  CONSTRAINT ck_extrato_bancario_usuario_conciliacao_len CHECK (length(usuario_conciliacao) <= 30)
);
CREATE INDEX zepra_fin.ix_extrato_bancario_data ON extrato_bancario (data_movimento);

CREATE TABLE zepra_fin.extrato_bancario_item (
  id_extrato_bancario_item  NUMERIC(12) NOT NULL,
  id_extrato_bancario       NUMERIC(10) NOT NULL,
  codigo_historico_bancario NUMERIC(6),
  documento                 VARCHAR(80),
  valor                     NUMERIC(15,2) NOT NULL,
  codigo_especie_movimento  VARCHAR(5),
  codigo_empenho            NUMERIC(10),
  codigo_objeto_custo       NUMERIC(10),
  codigo_cliente            NUMERIC(10),
  origem                    VARCHAR(1),
  id_movimento_gerado       NUMERIC(12),
  CONSTRAINT pk_extrato_bancario_item PRIMARY KEY (id_extrato_bancario_item),
  CONSTRAINT fk_extrato_bancario_item_extrato FOREIGN KEY (id_extrato_bancario) REFERENCES extrato_bancario (id_extrato_bancario) ON DELETE CASCADE,
  CONSTRAINT fk_extrato_bancario_item_historico FOREIGN KEY (codigo_historico_bancario) REFERENCES historico_bancario (codigo_historico_bancario),
  CONSTRAINT fk_extrato_bancario_item_especie FOREIGN KEY (codigo_especie_movimento) REFERENCES especie_movimento (codigo_especie_movimento),
  CONSTRAINT fk_extrato_bancario_item_cliente FOREIGN KEY (codigo_cliente) REFERENCES cliente (codigo_cliente),
  CONSTRAINT ck_extrato_bancario_item_origem CHECK (origem IN ('M', 'A')),
  CONSTRAINT ck_extrato_bancario_item_documento_len CHECK (length(documento) <= 80),
  CONSTRAINT ck_extrato_bancario_item_codigo_especie_movimento_len CHECK (length(codigo_especie_movimento) <= 5)
);
CREATE INDEX zepra_fin.ix_extrato_bancario_item_extrato ON extrato_bancario_item (id_extrato_bancario, id_extrato_bancario_item);

-- Staging of one import run (one user, so plain tables).
CREATE TABLE zepra_fin.temp_extrato_bancario (
  banco            NUMERIC(5),
  agencia          NUMERIC(5),
  digito_agencia   VARCHAR(2),
  conta            NUMERIC(17),
  digito_conta     VARCHAR(2),
  data_lancamento  DATE,
  valor            NUMERIC(15,2),
  tipo             VARCHAR(1),
  historico        VARCHAR(255),
  numero_documento VARCHAR(80),
  saldo_inicial    NUMERIC(15,2),
  total_debito     NUMERIC(15,2),
  total_credito    NUMERIC(15,2),
  CONSTRAINT ck_temp_extrato_bancario_digito_agencia_len CHECK (length(digito_agencia) <= 2),
  CONSTRAINT ck_temp_extrato_bancario_digito_conta_len CHECK (length(digito_conta) <= 2),
  CONSTRAINT ck_temp_extrato_bancario_tipo_len CHECK (length(tipo) <= 1),
  CONSTRAINT ck_temp_extrato_bancario_historico_len CHECK (length(historico) <= 255),
  CONSTRAINT ck_temp_extrato_bancario_numero_documento_len CHECK (length(numero_documento) <= 80)
);
CREATE INDEX zepra_fin.ix_temp_extrato_bancario_data ON temp_extrato_bancario (data_lancamento);

CREATE TABLE zepra_fin.temp_erro_extrato_bancario (
  erro             VARCHAR(500),
  solucao          VARCHAR(2000),
  tipo             VARCHAR(1),
  historico        VARCHAR(255),
  numero_documento VARCHAR(80),
  data_movimento   DATE,
  CONSTRAINT ck_temp_erro_extrato_bancario_erro_len CHECK (length(erro) <= 500),
  CONSTRAINT ck_temp_erro_extrato_bancario_solucao_len CHECK (length(solucao) <= 2000),
  CONSTRAINT ck_temp_erro_extrato_bancario_tipo_len CHECK (length(tipo) <= 1),
  CONSTRAINT ck_temp_erro_extrato_bancario_historico_len CHECK (length(historico) <= 255),
  CONSTRAINT ck_temp_erro_extrato_bancario_numero_documento_len CHECK (length(numero_documento) <= 80)
);
CREATE INDEX zepra_fin.ix_temp_erro_extrato_bancario_data ON temp_erro_extrato_bancario (data_movimento, numero_documento);
