-- Demo data: two companies, their banks, accounts, histories and a few
-- statements of November 2026. Plain INSERTs valid on both engines; the
-- company logos are written by the loader.

-- Companies ---------------------------------------------------------------

INSERT INTO zepra_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj)
VALUES (1, 'Comércio de Alimentos Boa Safra Ltda', 'Boa Safra', '12345678000190');
INSERT INTO zepra_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj)
VALUES (2, 'Distribuidora Vale Verde S.A.', 'Vale Verde', '98765432000155');

-- Vale Verde is a branch of Boa Safra.
INSERT INTO zepra_fis.filial (codigo_empresa, codigo_filial) VALUES (1, 2);

INSERT INTO zepra_fin.parametros (codigo_empresa, bloquear_alteracao_extrato_imp) VALUES (1, 0);
INSERT INTO zepra_fin.parametros (codigo_empresa, bloquear_alteracao_extrato_imp) VALUES (2, 1);

INSERT INTO zepra.config_zepra (id_config, plano_contas_unificado) VALUES (1, 0);

-- Users, screen permissions, visible companies -------------------------------

INSERT INTO zepra.usuario (usuario, nome) VALUES ('ZEPRA', 'Administrador do Sistema');
INSERT INTO zepra.usuario (usuario, nome) VALUES ('LEITOR', 'Consulta Financeiro');
INSERT INTO zepra.usuario (usuario, nome) VALUES ('postgres', 'Administrador do Banco de Dados');

INSERT INTO zepra.permissao_usuario (usuario, tela, no_insert, no_update, no_delete)
VALUES ('ZEPRA', 'TF_EXTRATOBANCARIO', 0, 0, 0);
INSERT INTO zepra.permissao_usuario (usuario, tela, no_insert, no_update, no_delete)
VALUES ('LEITOR', 'TF_EXTRATOBANCARIO', 1, 1, 1);
INSERT INTO zepra.permissao_usuario (usuario, tela, no_insert, no_update, no_delete)
VALUES ('postgres', 'TF_EXTRATOBANCARIO', 0, 0, 0);

INSERT INTO zepra.usuario_empresa (usuario, codigo_empresa) VALUES ('ZEPRA', 1);
INSERT INTO zepra.usuario_empresa (usuario, codigo_empresa) VALUES ('ZEPRA', 2);
INSERT INTO zepra.usuario_empresa (usuario, codigo_empresa) VALUES ('postgres', 1);
INSERT INTO zepra.usuario_empresa (usuario, codigo_empresa) VALUES ('postgres', 2);
INSERT INTO zepra.usuario_empresa (usuario, codigo_empresa) VALUES ('LEITOR', 1);

-- Banks and agencies ---------------------------------------------------------

INSERT INTO zepra_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil S.A.');
INSERT INTO zepra_fin.banco (codigo_banco, nome) VALUES (33, 'Banco Santander (Brasil) S.A.');
INSERT INTO zepra_fin.banco (codigo_banco, nome) VALUES (104, 'Caixa Econômica Federal');
INSERT INTO zepra_fin.banco (codigo_banco, nome) VALUES (237, 'Banco Bradesco S.A.');
INSERT INTO zepra_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú Unibanco S.A.');
INSERT INTO zepra_fin.banco (codigo_banco, nome) VALUES (637, 'Banco Sofisa S.A.');
INSERT INTO zepra_fin.banco (codigo_banco, nome) VALUES (748, 'Banco Cooperativo Sicredi S.A.');

INSERT INTO zepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome)
VALUES (1, 1, 1234, '5', 'Centro - Curitiba');
INSERT INTO zepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome)
VALUES (2, 1, 3456, '7', 'Batel - Curitiba');
INSERT INTO zepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome)
VALUES (3, 33, 987, NULL, 'Água Verde');
INSERT INTO zepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome)
VALUES (4, 104, 371, '2', 'Praça Tiradentes');
INSERT INTO zepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome)
VALUES (5, 237, 2345, '6', 'Rebouças');
INSERT INTO zepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome)
VALUES (6, 341, 500, NULL, 'Avenida Paulista');
INSERT INTO zepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome)
VALUES (7, 637, 1, NULL, 'Matriz São Paulo');
INSERT INTO zepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome)
VALUES (8, 748, 730, NULL, 'Cooperativa Campos Gerais');

-- Current accounts: 12345 exists in two agencies of company 1; the Caixa
-- account is inactive; the Sicredi and the second BB account belong to
-- company 2.
INSERT INTO zepra_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, digito, nome, ativa, formato_conta_arquivo_ofx, posicao_final_tag_memo_ofx)
VALUES (1, 1, 1, 12345, '6', 'Conta Movimento BB Centro', 'S', NULL, 0);
INSERT INTO zepra_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, digito, nome, ativa, formato_conta_arquivo_ofx, posicao_final_tag_memo_ofx)
VALUES (2, 2, 1, 12345, '9', 'Conta Arrecadação BB Batel', 'S', NULL, NULL);
INSERT INTO zepra_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, digito, nome, ativa, formato_conta_arquivo_ofx, posicao_final_tag_memo_ofx)
VALUES (3, 3, 1, 13004567, '8', 'Santander Cobrança', 'S', NULL, 60);
INSERT INTO zepra_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, digito, nome, ativa, formato_conta_arquivo_ofx, posicao_final_tag_memo_ofx)
VALUES (4, 4, 1, 3000123, '4', 'Caixa Convênios (encerrada)', 'N', NULL, NULL);
INSERT INTO zepra_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, digito, nome, ativa, formato_conta_arquivo_ofx, posicao_final_tag_memo_ofx)
VALUES (5, 5, 1, 98765, '4', 'Bradesco Pagamentos', 'S', NULL, NULL);
INSERT INTO zepra_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, digito, nome, ativa, formato_conta_arquivo_ofx, posicao_final_tag_memo_ofx)
VALUES (6, 6, 1, 45678, '1', 'Itaú Folha e Fornecedores', 'S', 'CCCCCD', NULL);
INSERT INTO zepra_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, digito, nome, ativa, formato_conta_arquivo_ofx, posicao_final_tag_memo_ofx)
VALUES (7, 7, 1, 1002003, '5', 'Sofisa Aplicação', 'S', NULL, NULL);
INSERT INTO zepra_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, digito, nome, ativa, formato_conta_arquivo_ofx, posicao_final_tag_memo_ofx)
VALUES (8, 8, 2, 123456, '7', 'Sicredi Movimento', 'S', NULL, NULL);
INSERT INTO zepra_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa, numero_conta, digito, nome, ativa, formato_conta_arquivo_ofx, posicao_final_tag_memo_ofx)
VALUES (9, 1, 2, 77001, '3', 'BB Vale Verde', 'S', NULL, NULL);

-- Commitments and cost objects -------------------------------------------------

INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, permite_movimento_bancario)
VALUES (101, 'Receita de Vendas', 1, 1, 1);
INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, permite_movimento_bancario)
VALUES (102, 'Transferências entre Contas', 1, 1, 1);
INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, permite_movimento_bancario)
VALUES (103, 'Receitas Financeiras', 1, 1, 1);
INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, permite_movimento_bancario)
VALUES (201, 'Despesas Bancárias', 1, 1, 1);
INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, permite_movimento_bancario)
VALUES (202, 'Fornecedores', 1, 1, 1);
INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, permite_movimento_bancario)
VALUES (203, 'Transferências Enviadas', 1, 1, 0);
INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, permite_movimento_bancario)
VALUES (204, 'IOF sobre Operações Financeiras', 1, 1, 1);
INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, permite_movimento_bancario)
VALUES (205, 'Energia Elétrica', 1, 1, 1);
-- A group of the unified chart: its account has children, so its
-- commitment takes no entries there.
INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, permite_movimento_bancario)
VALUES (100, 'Receitas Operacionais', 1, 1, 1);
INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, permite_movimento_bancario)
VALUES (301, 'Aluguel da Loja Antiga', 0, 1, 1);
INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, permite_movimento_bancario)
VALUES (302, 'Provisão de Férias', 1, 0, 1);

INSERT INTO zepra_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (10, 'Loja Centro', 1);
INSERT INTO zepra_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (11, 'Tesouraria', 1);
INSERT INTO zepra_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (20, 'Administrativo', 1);
INSERT INTO zepra_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (21, 'Comercial', 1);
INSERT INTO zepra_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (30, 'Filial Ponta Grossa (desativada)', 0);

INSERT INTO zepra_ger.empenho_conta (codigo_empenho, codigo_objeto_custo) VALUES (101, 10);
INSERT INTO zepra_ger.empenho_conta (codigo_empenho, codigo_objeto_custo) VALUES (101, 21);
INSERT INTO zepra_ger.empenho_conta (codigo_empenho, codigo_objeto_custo) VALUES (101, 30);
INSERT INTO zepra_ger.empenho_conta (codigo_empenho, codigo_objeto_custo) VALUES (103, 11);
INSERT INTO zepra_ger.empenho_conta (codigo_empenho, codigo_objeto_custo) VALUES (201, 20);
INSERT INTO zepra_ger.empenho_conta (codigo_empenho, codigo_objeto_custo) VALUES (202, 20);
INSERT INTO zepra_ger.empenho_conta (codigo_empenho, codigo_objeto_custo) VALUES (202, 21);
INSERT INTO zepra_ger.empenho_conta (codigo_empenho, codigo_objeto_custo) VALUES (204, 20);
INSERT INTO zepra_ger.empenho_conta (codigo_empenho, codigo_objeto_custo) VALUES (205, 10);
INSERT INTO zepra_ger.empenho_conta (codigo_empenho, codigo_objeto_custo) VALUES (205, 20);

-- Chart of accounts, used when zepra.config_zepra.plano_contas_unificado is
-- 1 (the demo runs the classic chart, 0, on the commitments' links in
-- empenho_conta above): conta is the commitment code; Vale Verde, a branch
-- of Boa Safra, uses Boa Safra's accounts besides its own.
INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao, descricao, codigo_conta_contabil_pai, possui_centro_custo)
VALUES (1, 1, NULL, '3', 'RECEITAS', NULL, 0);
INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao, descricao, codigo_conta_contabil_pai, possui_centro_custo)
VALUES (2, 1, 101, '3.1.01', 'Receita de Vendas', 1, 1);
INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao, descricao, codigo_conta_contabil_pai, possui_centro_custo)
VALUES (3, 1, 103, '3.1.02', 'Receitas Financeiras', 1, 1);
INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao, descricao, codigo_conta_contabil_pai, possui_centro_custo)
VALUES (4, 1, NULL, '4', 'DESPESAS', NULL, 0);
INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao, descricao, codigo_conta_contabil_pai, possui_centro_custo)
VALUES (5, 1, 201, '4.1.01', 'Despesas Bancárias', 4, 1);
INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao, descricao, codigo_conta_contabil_pai, possui_centro_custo)
VALUES (6, 1, 202, '4.1.02', 'Fornecedores', 4, 1);
INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao, descricao, codigo_conta_contabil_pai, possui_centro_custo)
VALUES (7, 1, 204, '4.1.03', 'IOF sobre Operações Financeiras', 4, 0);
INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao, descricao, codigo_conta_contabil_pai, possui_centro_custo)
VALUES (8, 1, 205, '4.1.04', 'Energia Elétrica', 4, 1);
INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao, descricao, codigo_conta_contabil_pai, possui_centro_custo)
VALUES (9, 1, 102, '1.1.05', 'Transferências entre Contas', NULL, 0);
INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao, descricao, codigo_conta_contabil_pai, possui_centro_custo)
VALUES (10, 2, 101, '3.1.01', 'Receita de Vendas', NULL, 1);

INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao, descricao, codigo_conta_contabil_pai, possui_centro_custo)
VALUES (11, 1, 100, '3.2', 'Receitas Operacionais', 1, 0);
INSERT INTO zepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao, descricao, codigo_conta_contabil_pai, possui_centro_custo)
VALUES (12, 1, NULL, '3.2.01', 'Receitas Diversas', 11, 0);

-- Cost objects per account: Receita de Vendas has two, Receitas Financeiras,
-- Despesas Bancárias and Energia one each, IOF and the transfers none.
INSERT INTO zepra_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES (2, 10);
INSERT INTO zepra_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES (2, 21);
INSERT INTO zepra_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES (3, 11);
INSERT INTO zepra_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES (5, 20);
INSERT INTO zepra_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES (6, 20);
INSERT INTO zepra_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES (6, 21);
INSERT INTO zepra_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES (8, 20);
INSERT INTO zepra_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES (10, 21);

-- Customers -------------------------------------------------------------------

INSERT INTO zepra_fin.cliente (codigo_cliente, razao_social, cnpj_cpf) VALUES (1, 'Supermercado Bom Preço Ltda', '11222333000144');
INSERT INTO zepra_fin.cliente (codigo_cliente, razao_social, cnpj_cpf) VALUES (2, 'Padaria Pão Dourado ME', '22333444000155');
INSERT INTO zepra_fin.cliente (codigo_cliente, razao_social, cnpj_cpf) VALUES (3, 'João Carlos da Silva', '12345678909');
INSERT INTO zepra_fin.cliente (codigo_cliente, razao_social, cnpj_cpf) VALUES (4, 'Restaurante Sabor Caseiro Ltda', '33444555000166');

-- Movement species and bank histories -----------------------------------------

INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('CRE', 'Crédito em Conta', 'C', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('DEB', 'Débito em Conta', 'D', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('DEP', 'Depósito', 'C', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('REC', 'Recebimento de Cobrança', 'C', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('INT', 'Rendimento de Aplicação', 'C', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('CH', 'Cheque Depositado', 'C', 1);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('CHE', 'Cheque Compensado', 'D', 1);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('TAR', 'Tarifa Bancária', 'D', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('FEE', 'Tarifa (OFX)', 'D', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('PAY', 'Pagamento', 'D', 0);
-- The OFX import takes the first three letters of the transaction type as
-- the species code (DIRECTDEP and DIRECTDEBIT both give DIR).
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('DIV', 'Dividendos (OFX)', 'C', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('SRV', 'Tarifa de Serviço (OFX)', 'D', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('ATM', 'Saque em Terminal (OFX)', 'D', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('POS', 'Compra com Cartão (OFX)', 'D', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('CAS', 'Saque em Dinheiro (OFX)', 'D', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('DIR', 'Débito Direto (OFX)', 'D', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('REP', 'Pagamento Programado (OFX)', 'D', 0);
INSERT INTO zepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, compensacao) VALUES ('HOL', 'Valor Bloqueado (OFX)', 'D', 0);

INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (1, 'DEPÓSITO EM DINHEIRO', 'DEP', 101, 10, 1, 0, 1, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (2, 'TARIFA BANCÁRIA', 'TAR', 201, 20, 1, 0, 0, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (3, 'CHEQUE COMPENSADO', 'CHE', NULL, NULL, 0, 0, 0, 0, 0);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (4, 'CRÉDITO NÃO IDENTIFICADO', 'CRE', NULL, NULL, 0, 1, 1, 0, 0);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (5, 'PAGAMENTO DE FORNECEDOR', 'PAY', 202, 20, 1, 0, 1, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (6, 'TRANSFERÊNCIA RECEBIDA', 'CRE', 102, NULL, 1, 0, 1, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (7, 'TRANSFERÊNCIA ENVIADA', 'DEB', 203, NULL, 1, 0, 1, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (8, 'RENDIMENTO DE APLICAÇÃO', 'INT', 103, 11, 1, 0, 0, 0, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (9, 'IOF', 'DEB', 204, 20, 1, 0, 0, 0, 0);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (10, 'COBRANÇA RECEBIDA', 'REC', 101, 10, 1, 0, 0, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (11, 'DÉBITO AUTOMÁTICO', 'DEB', 205, NULL, 1, 0, 1, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (12, 'CHEQUE DEPOSITADO', 'CH', NULL, NULL, 0, 0, 0, 0, 0);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (13, 'TARIFA DE EXTRATO', 'FEE', 201, 20, 1, 0, 0, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (14, 'DIVIDENDOS RECEBIDOS', 'DIV', 103, 11, 1, 0, 0, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (15, 'TARIFA DE SERVIÇO', 'SRV', 201, 20, 1, 0, 0, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (16, 'SAQUE EM TERMINAL', 'ATM', NULL, NULL, 1, 0, 0, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (17, 'COMPRA COM CARTÃO', 'POS', 202, 20, 1, 0, 0, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (18, 'SAQUE EM DINHEIRO', 'CAS', NULL, NULL, 1, 0, 0, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (19, 'DÉBITO DIRETO', 'DIR', 205, NULL, 1, 0, 0, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (20, 'PAGAMENTO PROGRAMADO', 'REP', 202, 21, 1, 0, 0, 1, 1);
INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie, permite_alterar_empenho, permite_alterar_objeto_custo)
VALUES (21, 'VALOR BLOQUEADO', 'HOL', NULL, NULL, 1, 0, 0, 1, 1);

-- How each bank's texts map to the histories: forma 0 exact, 1 prefix;
-- the BB "DOC RECEBIDO" mapping is switched off (atualiza_extrato 0).
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (1, 1, 'DEPOSITO EM DINHEIRO', 0, 1, NULL, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (2, 1, 'TARIFA', 1, NULL, 2, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (3, 1, 'TARIFA PACOTE SERVICOS', 0, NULL, 2, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (4, 1, 'CHEQUE COMPENSADO', 0, NULL, 3, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (5, 1, 'TED RECEBIDA', 1, 6, NULL, NULL);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (6, 1, 'TED ENVIADA', 1, NULL, 7, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (7, 1, 'PIX', 1, 6, 7, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (8, 1, 'DOC RECEBIDO', 0, 6, NULL, 0);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (9, 237, 'DEP DINHEIRO', 0, 1, NULL, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (10, 237, 'TARIFA BANCARIA', 1, NULL, 2, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (11, 237, 'PAGTO FORNECEDOR', 1, NULL, 5, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (12, 237, 'COBRANCA', 1, 10, NULL, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (13, 341, 'SISPAG FORNECEDORES', 1, NULL, 5, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (14, 341, 'REND PAGO APLIC', 1, 8, NULL, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (15, 341, 'IOF', 0, NULL, 9, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (16, 748, 'CRED TED', 1, 6, NULL, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (17, 748, 'DEB CONV', 1, NULL, 11, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (18, 637, 'RENDIMENTO APLICACAO', 0, 8, NULL, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (19, 33, 'DEPOSITO', 1, 1, NULL, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (20, 104, 'DEB AUTOMATICO', 1, NULL, 11, 1);
-- Sofisa and Sicredi: what the import fixtures need; the Sofisa redemption
-- mapping is switched off.
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (21, 637, 'TARIFA', 1, NULL, 2, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (22, 637, 'TED RECEBIDA', 1, 6, NULL, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (23, 637, 'RESGATE APLICACAO', 0, 8, NULL, 0);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (24, 748, 'DEPOSITO', 0, 1, NULL, 1);
INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato)
VALUES (25, 748, 'TARIFA', 1, NULL, 2, 1);

-- Statements -------------------------------------------------------------------
-- BB Centro: reconciled manual (3 Nov), divergent imported (4 Nov), open
-- imported (5 Nov), open manual (6 Nov).

INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem, data_criacao, usuario_criacao, data_conciliacao, usuario_conciliacao)
VALUES (1, 1, '2026-11-03', 'C', 'M', '2026-11-03 17:40:12', 'ZEPRA', '2026-11-05 09:12:30', 'ZEPRA');
INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem, data_criacao, usuario_criacao, data_conciliacao, usuario_conciliacao)
VALUES (2, 1, '2026-11-04', 'D', 'A', '2026-11-05 08:02:45', 'ZEPRA', '2026-11-06 10:05:00', 'ZEPRA');
INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem, data_criacao, usuario_criacao, data_conciliacao, usuario_conciliacao)
VALUES (3, 1, '2026-11-05', 'A', 'A', '2026-11-06 08:15:03', 'ZEPRA', NULL, NULL);
INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem, data_criacao, usuario_criacao, data_conciliacao, usuario_conciliacao)
VALUES (4, 1, '2026-11-06', 'A', 'M', '2026-11-09 14:22:51', 'ZEPRA', NULL, NULL);
-- BB Batel, same account number in another agency.
INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem, data_criacao, usuario_criacao, data_conciliacao, usuario_conciliacao)
VALUES (5, 2, '2026-11-04', 'A', 'M', '2026-11-05 11:30:00', 'ZEPRA', NULL, NULL);
-- Bradesco: imported and reconciled.
INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem, data_criacao, usuario_criacao, data_conciliacao, usuario_conciliacao)
VALUES (6, 5, '2026-11-05', 'C', 'A', '2026-11-06 09:01:10', 'ZEPRA', '2026-11-06 16:45:00', 'ZEPRA');
-- Itaú: divergent manual.
INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem, data_criacao, usuario_criacao, data_conciliacao, usuario_conciliacao)
VALUES (7, 6, '2026-11-06', 'D', 'M', '2026-11-09 10:10:10', 'ZEPRA', '2026-11-10 15:20:00', 'ZEPRA');
-- Vale Verde (Sicredi): imported, and one without origin (counts as manual).
INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem, data_criacao, usuario_criacao, data_conciliacao, usuario_conciliacao)
VALUES (8, 8, '2026-11-04', 'A', 'A', '2026-11-05 07:58:00', 'postgres', NULL, NULL);
INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem, data_criacao, usuario_criacao, data_conciliacao, usuario_conciliacao)
VALUES (9, 8, '2026-11-05', 'A', NULL, '2026-11-06 08:30:00', 'postgres', NULL, NULL);

-- Entries: amounts positive, the species says debit or credit.
-- Statement 1: credit 1500.00, debit 878.27.
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (1, 1, 1, '000123', 1500.00, 'DEP', 101, 10, NULL, 'M', 5001);
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (2, 1, 2, '.', 32.90, 'TAR', 201, 20, NULL, 'M', 5002);
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (3, 1, 5, 'NF 4512', 845.37, 'PAY', 202, 20, NULL, 'M', 5003);
-- Statement 2: credit 2425.50, debit 410.00.
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (4, 2, 6, 'PIX 884105', 2300.00, 'CRE', 102, NULL, NULL, 'A', 5004);
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (5, 2, 3, '850112', 410.00, 'CHE', NULL, NULL, NULL, 'A', NULL);
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (6, 2, 4, '77120', 125.50, 'CRE', NULL, NULL, 1, 'A', NULL);
-- Statement 3: credit 980.00, debit 1212.50.
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (7, 3, 1, '000124', 980.00, 'DEP', 101, 10, NULL, 'A', NULL);
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (8, 3, 2, '.', 12.50, 'TAR', 201, 20, NULL, 'A', NULL);
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (9, 3, 7, 'TED 5521', 1200.00, 'DEB', 203, NULL, NULL, 'A', NULL);
-- Statement 4: credit 615.80, debit 289.44.
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (10, 4, 10, '34125', 615.80, 'REC', 101, 21, 2, 'M', NULL);
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (11, 4, 11, 'COPEL 11/2026', 289.44, 'DEB', 205, 10, NULL, 'M', NULL);
-- Statement 5: credit 350.00, debit 8.90 (the fee has no origin).
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (12, 5, 1, '000200', 350.00, 'DEP', 101, 10, NULL, 'M', NULL);
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (13, 5, 2, '.', 8.90, 'TAR', 201, 20, NULL, NULL, NULL);
-- Statement 6: credit 1740.00, debit 2210.15.
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (14, 6, 10, '118877', 1740.00, 'REC', 101, 10, 4, 'A', 5005);
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (15, 6, 5, '9001', 2210.15, 'PAY', 202, 21, NULL, 'A', 5006);
-- Statement 7: credit 57.12, debit 1320.00.
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (16, 7, 8, '.', 57.12, 'INT', 103, 11, NULL, 'M', NULL);
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (17, 7, 5, 'NF 9877', 1320.00, 'PAY', 202, 20, NULL, 'M', NULL);
-- Statement 8: credit 5000.00, debit 176.30.
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (18, 8, 6, 'TED 3321', 5000.00, 'CRE', 102, NULL, NULL, 'A', NULL);
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (19, 8, 11, 'CONV 0042', 176.30, 'DEB', 205, NULL, NULL, 'A', NULL);
-- Statement 9: credit 420.00, debit 3.27.
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (20, 9, 1, '000301', 420.00, 'DEP', 101, NULL, 3, 'M', NULL);
INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, codigo_objeto_custo, codigo_cliente, origem, id_movimento_gerado)
VALUES (21, 9, 9, '.', 3.27, 'DEB', 204, 20, NULL, 'M', NULL);

-- Next keys follow the demo rows.
SELECT setval('zepra_fin.sq_extrato_bancario', 9);
SELECT setval('zepra_fin.sq_extrato_bancario_item', 21);
