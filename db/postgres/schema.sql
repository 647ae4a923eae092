-- ERP tables behind the bank statement screen (PostgreSQL 15).
-- Loaded into an empty database, before the demo data and routines.sql.

CREATE SCHEMA zepra;
CREATE SCHEMA zepra_fin;
CREATE SCHEMA zepra_fis;
CREATE SCHEMA zepra_ger;

-- ---------------------------------------------------------------------------
-- Session identity: rows of the scratch tables belong to the session that
-- wrote them, so two users can import at the same time.
-- ---------------------------------------------------------------------------

CREATE SEQUENCE zepra.sq_sessao MAXVALUE 2147483647;

-- A session holds a session-level advisory lock of class 7311 on its id for
-- as long as it lives; the server drops it when the session ends by any
-- path, a killed client included, so pg_locks tells the live sessions apart.
-- A rollback undoes the setting but not the lock: the id is then found
-- again through the lock the session still holds.
CREATE FUNCTION zepra.sessao_id() RETURNS bigint
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v text := current_setting('zepra.sessao', true);
BEGIN
  IF v IS NULL OR v = '' THEN
    SELECT l.objid::bigint::text INTO v
      FROM pg_locks l
     WHERE l.locktype = 'advisory' AND l.pid = pg_backend_pid()
       AND l.classid = 7311 AND l.objsubid = 2
     LIMIT 1;
    IF v IS NULL THEN
      v := nextval('zepra.sq_sessao')::text;
      PERFORM pg_advisory_lock(7311, v::integer);
    END IF;
    PERFORM set_config('zepra.sessao', v, false);
  END IF;
  RETURN v::bigint;
END
$$;

-- The ids of the sessions of this database that are still connected.
CREATE FUNCTION zepra.sessoes_vivas() RETURNS TABLE (sessao bigint)
LANGUAGE sql STABLE AS $$
  SELECT l.objid::bigint
    FROM pg_locks l
   WHERE l.locktype = 'advisory' AND l.classid = 7311 AND l.objsubid = 2 AND l.granted
     AND l.database = (SELECT d.oid FROM pg_database d WHERE d.datname = current_database())
$$;

-- ---------------------------------------------------------------------------
-- zepra: users, permissions, settings, session exchange, key list
-- ---------------------------------------------------------------------------

CREATE TABLE zepra.usuario (
  usuario varchar(30) NOT NULL,
  nome    varchar(60),
  CONSTRAINT pk_usuario PRIMARY KEY (usuario)
);

CREATE TABLE zepra.permissao_usuario (
  usuario   varchar(30) NOT NULL,
  tela      varchar(60) NOT NULL,
  no_insert numeric(1) DEFAULT 0,
  no_update numeric(1) DEFAULT 0,
  no_delete numeric(1) DEFAULT 0,
  CONSTRAINT pk_permissao_usuario PRIMARY KEY (usuario, tela),
  CONSTRAINT fk_permissao_usuario_usuario FOREIGN KEY (usuario) REFERENCES zepra.usuario (usuario)
);

CREATE TABLE zepra.usuario_empresa (
  usuario        varchar(30) NOT NULL,
  codigo_empresa numeric(4) NOT NULL,
  CONSTRAINT pk_usuario_empresa PRIMARY KEY (usuario, codigo_empresa),
  CONSTRAINT fk_usuario_empresa_usuario FOREIGN KEY (usuario) REFERENCES zepra.usuario (usuario)
);

-- One row of system settings.
CREATE TABLE zepra.config_zepra (
  id_config              numeric(1) DEFAULT 1 NOT NULL,
  plano_contas_unificado numeric(1) DEFAULT 0 NOT NULL,
  CONSTRAINT pk_config_zepra PRIMARY KEY (id_config),
  CONSTRAINT ck_config_zepra_id_config CHECK (id_config = 1),
  CONSTRAINT ck_config_zepra_plano_contas_unificado CHECK (plano_contas_unificado IN (0, 1))
);

-- Connection parameters the host hands over; read and deleted by the plug-in.
CREATE TABLE zepra.zepra_session_dados (
  sessao  bigint DEFAULT zepra.sessao_id() NOT NULL,
  name    varchar(100) NOT NULL,
  c_value varchar(4000),
  n_value numeric
);
CREATE INDEX ix_zepra_session_dados_sessao ON zepra.zepra_session_dados (sessao, name);
CREATE VIEW zepra.zepra_session AS
  SELECT name, c_value, n_value
    FROM zepra.zepra_session_dados
   WHERE sessao = zepra.sessao_id();

-- Sets of values handed to later statements, one set per key.
CREATE TABLE zepra.clausula_in_dados (
  sessao   bigint DEFAULT zepra.sessao_id() NOT NULL,
  chave    integer NOT NULL,
  numero   numeric,
  data     date,
  caracter varchar(200)
);
CREATE INDEX ix_clausula_in_dados_sessao ON zepra.clausula_in_dados (sessao, chave);
CREATE VIEW zepra.clausula_in AS
  SELECT chave, numero, data, caracter
    FROM zepra.clausula_in_dados
   WHERE sessao = zepra.sessao_id();

-- ---------------------------------------------------------------------------
-- zepra_fis: companies, branches, chart of accounts
-- ---------------------------------------------------------------------------

CREATE TABLE zepra_fis.empresa (
  codigo_empresa numeric(4) NOT NULL,
  razao_social   varchar(60) NOT NULL,
  nome_fantasia  varchar(60),
  cnpj           varchar(14),
  logotipo       bytea,
  CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa)
);

-- codigo_filial is a company that is a branch of codigo_empresa.
CREATE TABLE zepra_fis.filial (
  codigo_empresa numeric(4) NOT NULL,
  codigo_filial  numeric(4) NOT NULL,
  CONSTRAINT pk_filial PRIMARY KEY (codigo_empresa, codigo_filial),
  CONSTRAINT fk_filial_empresa FOREIGN KEY (codigo_empresa) REFERENCES zepra_fis.empresa (codigo_empresa),
  CONSTRAINT fk_filial_filial FOREIGN KEY (codigo_filial) REFERENCES zepra_fis.empresa (codigo_empresa)
);
CREATE INDEX ix_filial_filial ON zepra_fis.filial (codigo_filial);

-- conta: the commitment (zepra_ger.empenho) this account stands for in a
-- unified chart.
CREATE TABLE zepra_fis.conta_contabil (
  codigo_conta_contabil     numeric(10) NOT NULL,
  codigo_empresa            numeric(4) NOT NULL,
  conta                     numeric(10),
  classificacao             varchar(30),
  descricao                 varchar(60) NOT NULL,
  codigo_conta_contabil_pai numeric(10),
  possui_centro_custo       numeric(1) DEFAULT 0 NOT NULL,
  CONSTRAINT pk_conta_contabil PRIMARY KEY (codigo_conta_contabil),
  CONSTRAINT fk_conta_contabil_empresa FOREIGN KEY (codigo_empresa) REFERENCES zepra_fis.empresa (codigo_empresa),
  CONSTRAINT fk_conta_contabil_pai FOREIGN KEY (codigo_conta_contabil_pai) REFERENCES zepra_fis.conta_contabil (codigo_conta_contabil)
);
CREATE INDEX ix_conta_contabil_conta ON zepra_fis.conta_contabil (conta, codigo_empresa);
CREATE INDEX ix_conta_contabil_pai ON zepra_fis.conta_contabil (codigo_conta_contabil_pai);

-- Each session sees and clears only the inconsistencies it wrote.
CREATE TABLE zepra_fis.inconsistencia_contabilizacao_dados (
  sessao         bigint DEFAULT zepra.sessao_id() NOT NULL,
  codigo_empresa numeric(4),
  data           date,
  chave          varchar(60),
  especie        varchar(20),
  documento      varchar(60),
  descricao_erro varchar(4000)
);
CREATE INDEX ix_inconsistencia_contabilizacao_dados_sessao ON zepra_fis.inconsistencia_contabilizacao_dados (sessao);
CREATE VIEW zepra_fis.inconsistencia_contabilizacao AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM zepra_fis.inconsistencia_contabilizacao_dados
   WHERE sessao = zepra.sessao_id();

-- ---------------------------------------------------------------------------
-- zepra_ger: commitments and cost objects
-- ---------------------------------------------------------------------------

CREATE TABLE zepra_ger.empenho (
  codigo_empenho             numeric(10) NOT NULL,
  descricao                  varchar(60) NOT NULL,
  ativo                      numeric(1) DEFAULT 1 NOT NULL,
  tipo_empenho_financeiro    numeric(1) DEFAULT 1 NOT NULL,
  permite_movimento_bancario numeric(1) DEFAULT 1 NOT NULL,
  CONSTRAINT pk_empenho PRIMARY KEY (codigo_empenho)
);

CREATE TABLE zepra_ger.objeto_custo (
  codigo_objeto_custo numeric(10) NOT NULL,
  descricao           varchar(60) NOT NULL,
  ativo               numeric(1) DEFAULT 1 NOT NULL,
  CONSTRAINT pk_objeto_custo PRIMARY KEY (codigo_objeto_custo)
);

CREATE TABLE zepra_ger.empenho_conta (
  codigo_empenho      numeric(10) NOT NULL,
  codigo_objeto_custo numeric(10) NOT NULL,
  CONSTRAINT pk_empenho_conta PRIMARY KEY (codigo_empenho, codigo_objeto_custo),
  CONSTRAINT fk_empenho_conta_empenho FOREIGN KEY (codigo_empenho) REFERENCES zepra_ger.empenho (codigo_empenho),
  CONSTRAINT fk_empenho_conta_objeto_custo FOREIGN KEY (codigo_objeto_custo) REFERENCES zepra_ger.objeto_custo (codigo_objeto_custo)
);
CREATE INDEX ix_empenho_conta_objeto_custo ON zepra_ger.empenho_conta (codigo_objeto_custo);

CREATE TABLE zepra_fis.conta_contabil_objeto_custo (
  codigo_conta_contabil numeric(10) NOT NULL,
  codigo_objeto_custo   numeric(10) NOT NULL,
  CONSTRAINT pk_conta_contabil_objeto_custo PRIMARY KEY (codigo_conta_contabil, codigo_objeto_custo),
  CONSTRAINT fk_conta_contabil_objeto_custo_conta FOREIGN KEY (codigo_conta_contabil) REFERENCES zepra_fis.conta_contabil (codigo_conta_contabil),
  CONSTRAINT fk_conta_contabil_objeto_custo_objeto FOREIGN KEY (codigo_objeto_custo) REFERENCES zepra_ger.objeto_custo (codigo_objeto_custo)
);
CREATE INDEX ix_conta_contabil_objeto_custo_objeto ON zepra_fis.conta_contabil_objeto_custo (codigo_objeto_custo);

-- ---------------------------------------------------------------------------
-- zepra_fin: banks, accounts, histories, statements
-- ---------------------------------------------------------------------------

CREATE TABLE zepra_fin.parametros (
  codigo_empresa                 numeric(4) NOT NULL,
  bloquear_alteracao_extrato_imp numeric(1) DEFAULT 0,
  CONSTRAINT pk_parametros PRIMARY KEY (codigo_empresa),
  CONSTRAINT fk_parametros_empresa FOREIGN KEY (codigo_empresa) REFERENCES zepra_fis.empresa (codigo_empresa)
);

CREATE TABLE zepra_fin.banco (
  codigo_banco numeric(3) NOT NULL,
  nome         varchar(60) NOT NULL,
  CONSTRAINT pk_banco PRIMARY KEY (codigo_banco)
);

CREATE TABLE zepra_fin.agencia (
  sequencial_agencia numeric(10) NOT NULL,
  codigo_banco       numeric(3) NOT NULL,
  codigo_agencia     numeric(5) NOT NULL,
  digito             varchar(1),
  nome               varchar(60) NOT NULL,
  CONSTRAINT pk_agencia PRIMARY KEY (sequencial_agencia),
  CONSTRAINT fk_agencia_banco FOREIGN KEY (codigo_banco) REFERENCES zepra_fin.banco (codigo_banco)
);
CREATE INDEX ix_agencia_banco_agencia ON zepra_fin.agencia (codigo_banco, codigo_agencia);

CREATE TABLE zepra_fin.conta_corrente (
  sequencial_conta_corrente  numeric(10) NOT NULL,
  sequencial_agencia         numeric(10) NOT NULL,
  codigo_empresa             numeric(4) NOT NULL,
  numero_conta               numeric(17) NOT NULL,
  digito                     varchar(1),
  nome                       varchar(60) NOT NULL,
  ativa                      varchar(1) DEFAULT 'S' NOT NULL,
  formato_conta_arquivo_ofx  varchar(20),
  posicao_final_tag_memo_ofx numeric(4),
  CONSTRAINT pk_conta_corrente PRIMARY KEY (sequencial_conta_corrente),
  CONSTRAINT fk_conta_corrente_agencia FOREIGN KEY (sequencial_agencia) REFERENCES zepra_fin.agencia (sequencial_agencia),
  CONSTRAINT fk_conta_corrente_empresa FOREIGN KEY (codigo_empresa) REFERENCES zepra_fis.empresa (codigo_empresa),
  CONSTRAINT ck_conta_corrente_ativa CHECK (ativa IN ('S', 'N'))
);
CREATE INDEX ix_conta_corrente_agencia ON zepra_fin.conta_corrente (sequencial_agencia, numero_conta);
CREATE INDEX ix_conta_corrente_empresa ON zepra_fin.conta_corrente (codigo_empresa, numero_conta);
CREATE INDEX ix_conta_corrente_numero ON zepra_fin.conta_corrente (numero_conta);

CREATE TABLE zepra_fin.cliente (
  codigo_cliente numeric(10) NOT NULL,
  razao_social   varchar(60) NOT NULL,
  cnpj_cpf       varchar(14),
  CONSTRAINT pk_cliente PRIMARY KEY (codigo_cliente)
);

-- tipo: 'D' debit, 'C' credit; compensacao 1 marks clearing species.
CREATE TABLE zepra_fin.especie_movimento (
  codigo_especie_movimento varchar(5) NOT NULL,
  descricao                varchar(60) NOT NULL,
  tipo                     varchar(1) NOT NULL,
  compensacao              numeric(1) DEFAULT 0 NOT NULL,
  CONSTRAINT pk_especie_movimento PRIMARY KEY (codigo_especie_movimento),
  CONSTRAINT ck_especie_movimento_tipo CHECK (tipo IN ('D', 'C'))
);

CREATE TABLE zepra_fin.historico_bancario (
  codigo_historico_bancario    numeric(6) NOT NULL,
  descricao                    varchar(60) NOT NULL,
  codigo_especie_movimento     varchar(5),
  codigo_empenho               numeric(10),
  codigo_objeto_custo          numeric(10),
  gerar_movimento_bancario     numeric(1) DEFAULT 0 NOT NULL,
  gera_credito_indefinido      numeric(1) DEFAULT 0 NOT NULL,
  permite_alterar_especie      numeric(1) DEFAULT 0 NOT NULL,
  permite_alterar_empenho      numeric(1) DEFAULT 0 NOT NULL,
  permite_alterar_objeto_custo numeric(1) DEFAULT 0 NOT NULL,
  CONSTRAINT pk_historico_bancario PRIMARY KEY (codigo_historico_bancario),
  CONSTRAINT fk_historico_bancario_especie FOREIGN KEY (codigo_especie_movimento) REFERENCES zepra_fin.especie_movimento (codigo_especie_movimento),
  CONSTRAINT fk_historico_bancario_empenho FOREIGN KEY (codigo_empenho) REFERENCES zepra_ger.empenho (codigo_empenho),
  CONSTRAINT fk_historico_bancario_objeto_custo FOREIGN KEY (codigo_objeto_custo) REFERENCES zepra_ger.objeto_custo (codigo_objeto_custo)
);

-- How a bank's own history text maps to the system histories: forma 0 the
-- whole text, 1 its beginning; atualiza_extrato null or 1 keeps it in force.
CREATE TABLE zepra_fin.historico_conciliacao_extrato (
  id_historico_conciliacao_extrato numeric(10) NOT NULL,
  codigo_banco                     numeric(3) NOT NULL,
  historico_correspondente         varchar(255),
  forma_busca_hist_bancario        numeric(1) DEFAULT 0 NOT NULL,
  codigo_historico_bancario        numeric(6),
  codigo_historico_bancario_deb    numeric(6),
  atualiza_extrato                 numeric(1) DEFAULT 1,
  CONSTRAINT pk_historico_conciliacao_extrato PRIMARY KEY (id_historico_conciliacao_extrato),
  CONSTRAINT fk_historico_conciliacao_extrato_banco FOREIGN KEY (codigo_banco) REFERENCES zepra_fin.banco (codigo_banco),
  CONSTRAINT fk_historico_conciliacao_extrato_cred FOREIGN KEY (codigo_historico_bancario) REFERENCES zepra_fin.historico_bancario (codigo_historico_bancario),
  CONSTRAINT fk_historico_conciliacao_extrato_deb FOREIGN KEY (codigo_historico_bancario_deb) REFERENCES zepra_fin.historico_bancario (codigo_historico_bancario),
  CONSTRAINT ck_historico_conciliacao_extrato_forma CHECK (forma_busca_hist_bancario IN (0, 1))
);
CREATE INDEX ix_historico_conciliacao_extrato_banco ON zepra_fin.historico_conciliacao_extrato (codigo_banco, historico_correspondente);

CREATE SEQUENCE zepra_fin.sq_extrato_bancario;
CREATE SEQUENCE zepra_fin.sq_extrato_bancario_item;

-- One statement per account and movement day.
CREATE TABLE zepra_fin.extrato_bancario (
  id_extrato_bancario       numeric(10) NOT NULL,
  sequencial_conta_corrente numeric(10) NOT NULL,
  data_movimento            date NOT NULL,
  situacao                  varchar(1) DEFAULT 'A' NOT NULL,
  origem                    varchar(1),
  data_criacao              timestamp(0) DEFAULT LOCALTIMESTAMP(0),
  usuario_criacao           varchar(30) DEFAULT session_user,
  data_conciliacao          timestamp(0),
  usuario_conciliacao       varchar(30),
  arquivo_importado         bytea,
  CONSTRAINT pk_extrato_bancario PRIMARY KEY (id_extrato_bancario),
  CONSTRAINT uk_extrato_bancario_conta_data UNIQUE (sequencial_conta_corrente, data_movimento),
  CONSTRAINT fk_extrato_bancario_conta FOREIGN KEY (sequencial_conta_corrente) REFERENCES zepra_fin.conta_corrente (sequencial_conta_corrente),
  CONSTRAINT ck_extrato_bancario_situacao CHECK (situacao IN ('A', 'D', 'C')),
  CONSTRAINT ck_extrato_bancario_origem CHECK (origem IN ('M', 'A'))
);
CREATE INDEX ix_extrato_bancario_data ON zepra_fin.extrato_bancario (data_movimento);
-- Every statement of an import keeps the whole file: lz4 compresses a bank
-- file about ten times faster than the default method, for a similar size.
-- A server built without lz4 keeps its default.
DO $$
BEGIN
  ALTER TABLE zepra_fin.extrato_bancario ALTER COLUMN arquivo_importado SET COMPRESSION lz4;
EXCEPTION WHEN feature_not_supported THEN
  NULL;
END
$$;

CREATE TABLE zepra_fin.extrato_bancario_item (
  id_extrato_bancario_item  numeric(12) NOT NULL,
  id_extrato_bancario       numeric(10) NOT NULL,
  codigo_historico_bancario numeric(6),
  documento                 varchar(80),
  valor                     numeric(15,2) NOT NULL,
  codigo_especie_movimento  varchar(5),
  codigo_empenho            numeric(10),
  codigo_objeto_custo       numeric(10),
  codigo_cliente            numeric(10),
  origem                    varchar(1),
  id_movimento_gerado       numeric(12),
  CONSTRAINT pk_extrato_bancario_item PRIMARY KEY (id_extrato_bancario_item),
  CONSTRAINT ck_extrato_bancario_item_origem CHECK (origem IN ('M', 'A'))
);
CREATE INDEX ix_extrato_bancario_item_extrato ON zepra_fin.extrato_bancario_item (id_extrato_bancario, id_extrato_bancario_item);

-- A declared foreign key checks every written entry with a query of its
-- own, and an import writes tens of thousands of entries per statement: the
-- entries' references to their statement and to the lookup tables are
-- checked once per statement instead, by the triggers of routines.sql, which
-- fail with the same words and fields the declared keys had. One row per
-- reference, in the order the keys were declared, which is the order their
-- failures come in for one entry. ao_excluir is what deleting a used row
-- does: refused (NO ACTION) or the entries go with it (CASCADE).
CREATE TABLE zepra.referencia_verificada (
  restricao            varchar(63) NOT NULL,
  posicao              integer NOT NULL,
  esquema              varchar(63) NOT NULL,
  tabela               varchar(63) NOT NULL,
  coluna               varchar(63) NOT NULL,
  esquema_referenciado varchar(63) NOT NULL,
  tabela_referenciada  varchar(63) NOT NULL,
  coluna_referenciada  varchar(63) NOT NULL,
  ao_excluir           varchar(9) DEFAULT 'NO ACTION' NOT NULL,
  CONSTRAINT pk_referencia_verificada PRIMARY KEY (restricao),
  CONSTRAINT uk_referencia_verificada_posicao UNIQUE (posicao),
  CONSTRAINT ck_referencia_verificada_ao_excluir CHECK (ao_excluir IN ('NO ACTION', 'CASCADE'))
);
INSERT INTO zepra.referencia_verificada VALUES
  ('fk_extrato_bancario_item_extrato', 1, 'zepra_fin', 'extrato_bancario_item', 'id_extrato_bancario',
   'zepra_fin', 'extrato_bancario', 'id_extrato_bancario', 'CASCADE'),
  ('fk_extrato_bancario_item_historico', 2, 'zepra_fin', 'extrato_bancario_item', 'codigo_historico_bancario',
   'zepra_fin', 'historico_bancario', 'codigo_historico_bancario', 'NO ACTION'),
  ('fk_extrato_bancario_item_especie', 3, 'zepra_fin', 'extrato_bancario_item', 'codigo_especie_movimento',
   'zepra_fin', 'especie_movimento', 'codigo_especie_movimento', 'NO ACTION'),
  ('fk_extrato_bancario_item_cliente', 4, 'zepra_fin', 'extrato_bancario_item', 'codigo_cliente',
   'zepra_fin', 'cliente', 'codigo_cliente', 'NO ACTION'),
  ('fk_extrato_bancario_item_empenho', 5, 'zepra_fin', 'extrato_bancario_item', 'codigo_empenho',
   'zepra_ger', 'empenho', 'codigo_empenho', 'NO ACTION'),
  ('fk_extrato_bancario_item_objeto_custo', 6, 'zepra_fin', 'extrato_bancario_item', 'codigo_objeto_custo',
   'zepra_ger', 'objeto_custo', 'codigo_objeto_custo', 'NO ACTION');

-- Staging of one import run, private to the session. Unlogged: scratch rows
-- need no crash safety, and the server writes them without WAL.
CREATE UNLOGGED TABLE zepra_fin.temp_extrato_bancario_dados (
  sessao           bigint DEFAULT zepra.sessao_id() NOT NULL,
  banco            numeric(5),
  agencia          numeric(5),
  digito_agencia   varchar(2),
  conta            numeric(17),
  digito_conta     varchar(2),
  data_lancamento  date,
  valor            numeric(15,2),
  tipo             varchar(1),
  historico        varchar(255),
  numero_documento varchar(80),
  saldo_inicial    numeric(15,2),
  total_debito     numeric(15,2),
  total_credito    numeric(15,2)
);
CREATE INDEX ix_temp_extrato_bancario_dados_sessao ON zepra_fin.temp_extrato_bancario_dados (sessao, data_lancamento);
CREATE VIEW zepra_fin.temp_extrato_bancario AS
  SELECT banco, agencia, digito_agencia, conta, digito_conta, data_lancamento, valor, tipo,
         historico, numero_documento, saldo_inicial, total_debito, total_credito
    FROM zepra_fin.temp_extrato_bancario_dados
   WHERE sessao = zepra.sessao_id();

CREATE UNLOGGED TABLE zepra_fin.temp_erro_extrato_bancario_dados (
  sessao           bigint DEFAULT zepra.sessao_id() NOT NULL,
  erro             varchar(500),
  solucao          varchar(2000),
  tipo             varchar(1),
  historico        varchar(255),
  numero_documento varchar(80),
  data_movimento   date
);
CREATE INDEX ix_temp_erro_extrato_bancario_dados_sessao ON zepra_fin.temp_erro_extrato_bancario_dados (sessao, data_movimento, numero_documento);
CREATE VIEW zepra_fin.temp_erro_extrato_bancario AS
  SELECT erro, solucao, tipo, historico, numero_documento, data_movimento
    FROM zepra_fin.temp_erro_extrato_bancario_dados
   WHERE sessao = zepra.sessao_id();

-- Added last: the company table is created after the user tables.
ALTER TABLE zepra.usuario_empresa
  ADD CONSTRAINT fk_usuario_empresa_empresa FOREIGN KEY (codigo_empresa) REFERENCES zepra_fis.empresa (codigo_empresa);
