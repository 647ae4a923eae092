-- Stored routines of the ERP on PostgreSQL. Loaded after the schema and the
-- demo data, in one transaction, into every fresh database. Oracle package
-- members become schema functions named <package>_<member>.

-- The application role and PL/Perl are shared by many databases that may be
-- created at the same moment: whoever comes second just goes on.
DO $$
BEGIN
    CREATE ROLE zepra_user NOLOGIN;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
    NULL;
END
$$;

DO $$
BEGIN
    CREATE EXTENSION IF NOT EXISTS plperl;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
    NULL;
END
$$;

-- ---------------------------------------------------------------------------
-- Session: company, screen, permissions
-- ---------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION zepra.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('datestyle', 'ISO, DMY', false);
    PERFORM set_config('lc_numeric', 'C', false);
END
$$;

-- Like the original's package variables, the current company and screen
-- live in session memory: a rolled-back transaction does not undo them.
-- SECURITY DEFINER keeps every call in the owner's Perl interpreter, whatever
-- role the session has enabled.
CREATE OR REPLACE FUNCTION zepra.pkg_zepra_set_empresa(empresa numeric) RETURNS void
LANGUAGE plperl SECURITY DEFINER SET search_path = pg_catalog AS $$
    $_SHARED{zepra_empresa} = $_[0];
    return;
$$;

CREATE OR REPLACE FUNCTION zepra.pkg_zepra_get_empresa() RETURNS numeric
LANGUAGE plperl STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
    return $_SHARED{zepra_empresa};
$$;

-- The screen whose permissions get_no_* report; null goes back to the
-- statement screen, the one this library opens.
CREATE OR REPLACE FUNCTION zepra.pkg_zepra_set_tela(tela text) RETURNS void
LANGUAGE plperl SECURITY DEFINER SET search_path = pg_catalog AS $$
    $_SHARED{zepra_tela} = $_[0];
    return;
$$;

CREATE OR REPLACE FUNCTION zepra.pkg_zepra_get_tela() RETURNS text
LANGUAGE plperl STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
    my $tela = $_SHARED{zepra_tela};
    return (defined $tela && $tela ne '') ? $tela : 'TF_EXTRATOBANCARIO';
$$;

-- Null when the login has no row for the screen; the most restrictive row
-- wins when names differ only in letter case.
CREATE OR REPLACE FUNCTION zepra.pkg_zepra_get_no_insert() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT max(p.no_insert)::numeric
      FROM zepra.permissao_usuario p
     WHERE upper(p.usuario) = upper(session_user::text)
       AND upper(p.tela) = upper(zepra.pkg_zepra_get_tela())
$$;

CREATE OR REPLACE FUNCTION zepra.pkg_zepra_get_no_update() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT max(p.no_update)::numeric
      FROM zepra.permissao_usuario p
     WHERE upper(p.usuario) = upper(session_user::text)
       AND upper(p.tela) = upper(zepra.pkg_zepra_get_tela())
$$;

CREATE OR REPLACE FUNCTION zepra.pkg_zepra_get_no_delete() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT max(p.no_delete)::numeric
      FROM zepra.permissao_usuario p
     WHERE upper(p.usuario) = upper(session_user::text)
       AND upper(p.tela) = upper(zepra.pkg_zepra_get_tela())
$$;

CREATE OR REPLACE FUNCTION zepra.permissao_empresa(codigo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (SELECT 1
                               FROM zepra.usuario_empresa u
                              WHERE upper(u.usuario) = upper(session_user::text)
                                AND u.codigo_empresa = codigo)
                THEN 1 ELSE 0 END::numeric
$$;

-- ---------------------------------------------------------------------------
-- Small helpers
-- ---------------------------------------------------------------------------

-- Oracle knows no empty text: no digit at all gives null.
CREATE OR REPLACE FUNCTION zepra.so_numero(texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT NULLIF(regexp_replace(texto, '[^0-9]', '', 'g'), '')
$$;

-- 1 when some account has this one as its parent, 0 for a leaf.
CREATE OR REPLACE FUNCTION zepra_fis.pkg_conta_contabil_possui_filhos(codigo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (SELECT 1
                               FROM zepra_fis.conta_contabil c
                              WHERE c.codigo_conta_contabil_pai = codigo)
                THEN 1 ELSE 0 END::numeric
$$;

-- ---------------------------------------------------------------------------
-- Scratch rows of ended sessions
-- ---------------------------------------------------------------------------

-- Every session keeps its scratch rows under its own id; a session that ends
-- without clearing them (a killed client, a lost connection) leaves them
-- behind. The next run of any session removes the rows of sessions that are
-- gone and never touches a live one's. Rows another session is removing at
-- the same moment are skipped, so two runs starting together never wait on
-- each other. Answers how many rows went.
CREATE OR REPLACE FUNCTION zepra.pkg_sessao_limpa_encerradas() RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_vivas  bigint[];
    v_tabela text;
    v_linhas integer;
    v_total  integer := 0;
BEGIN
    PERFORM zepra.sessao_id();
    v_vivas := ARRAY(SELECT v.sessao FROM zepra.sessoes_vivas() AS v);
    FOREACH v_tabela IN ARRAY ARRAY['zepra_fin.temp_extrato_bancario_dados',
                                    'zepra_fin.temp_erro_extrato_bancario_dados',
                                    'zepra.clausula_in_dados',
                                    'zepra.zepra_session_dados',
                                    'zepra_fis.inconsistencia_contabilizacao_dados'] LOOP
        EXECUTE format('DELETE FROM %s d WHERE d.ctid = ANY (ARRAY(SELECT x.ctid FROM %s x'
                       ' WHERE x.sessao <> ALL ($1) FOR UPDATE SKIP LOCKED))', v_tabela, v_tabela)
          USING v_vivas;
        GET DIAGNOSTICS v_linhas = ROW_COUNT;
        v_total := v_total + v_linhas;
    END LOOP;
    RETURN v_total;
END
$$;

-- A large import changes the staging table's size at once, long before the
-- server's own statistics notice: the classification's plan needs them now.
-- As the table's owner, since the application role may not analyze it.
CREATE OR REPLACE FUNCTION zepra_fin.pkg_importacao_atualiza_estatisticas() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
    ANALYZE zepra_fin.temp_extrato_bancario_dados;
END
$$;

-- ---------------------------------------------------------------------------
-- Error messages for the user
-- ---------------------------------------------------------------------------

-- A table or column name as a person reads it: words apart, accents back.
CREATE OR REPLACE FUNCTION zepra.pkg_erro_nome_legivel(nome text, maiuscula boolean DEFAULT false)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    WITH palavras AS (
        SELECT COALESCE(d.texto, p.palavra) AS texto, p.posicao
          FROM regexp_split_to_table(lower(regexp_replace(nome, '^.*\.', '')), '_+')
               WITH ORDINALITY AS p(palavra, posicao)
          LEFT JOIN (VALUES
              ('agencia', 'agência'), ('alteracao', 'alteração'), ('bancario', 'bancário'),
              ('clausula', 'cláusula'), ('codigo', 'código'), ('compensacao', 'compensação'),
              ('conciliacao', 'conciliação'), ('configuracao', 'configuração'),
              ('contabil', 'contábil'), ('contabilizacao', 'contabilização'),
              ('criacao', 'criação'), ('credito', 'crédito'), ('debito', 'débito'),
              ('descricao', 'descrição'), ('digito', 'dígito'), ('especie', 'espécie'),
              ('historico', 'histórico'), ('importacao', 'importação'),
              ('inconsistencia', 'inconsistência'), ('movimentacao', 'movimentação'),
              ('numero', 'número'), ('parametros', 'parâmetros'), ('periodo', 'período'),
              ('permissao', 'permissão'), ('razao', 'razão'), ('sessao', 'sessão'),
              ('situacao', 'situação'), ('usuario', 'usuário')
          ) AS d(palavra, texto) ON d.palavra = p.palavra
         WHERE p.palavra <> ''
    ), junto AS (
        SELECT string_agg(texto, ' ' ORDER BY posicao) AS texto FROM palavras
    )
    SELECT CASE WHEN maiuscula THEN upper(left(texto, 1)) || substr(texto, 2) ELSE texto END
      FROM junto
$$;

-- "a", "a" e "b", "a", "b" e "c".
CREATE OR REPLACE FUNCTION zepra.pkg_erro_lista_legivel(nomes text[]) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    WITH itens AS (
        SELECT '"' || zepra.pkg_erro_nome_legivel(n) || '"' AS texto, i, count(*) OVER () AS total
          FROM unnest(nomes) WITH ORDINALITY AS u(n, i)
    )
    SELECT string_agg(CASE WHEN i = 1 THEN '' WHEN i = total THEN ' e ' ELSE ', ' END || texto,
                      '' ORDER BY i)
      FROM itens
$$;

-- Turns the text of an engine error (as the client library reports it: the
-- server's lines and the SQLSTATE in parentheses) into a message for the
-- user. Errors it does not know pass through unchanged.
CREATE OR REPLACE FUNCTION zepra.pkg_erro_mensagem_erro(mensagem text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_estado   text := substring(mensagem FROM '\(([0-9A-Z]{5})\)\s*$');
    v_primeira text := regexp_replace(split_part(COALESCE(mensagem, ''), E'\n', 1),
                                      '^\s*(ERROR|ERRO|FATAL):\s*', '');
    v_nomes    text[];
    v_restricao text;
    v_tabela   text;
    v_outra    text;
    v_colunas  text[];
    v_tamanho  text;
    v_chave    text[];
    v_conta    text;
BEGIN
    IF mensagem IS NULL THEN
        RETURN NULL;
    END IF;
    v_nomes := ARRAY(SELECT m[1] FROM regexp_matches(v_primeira, '"([^"]+)"', 'g') AS m);

    -- unique key
    IF v_estado = '23505' OR v_primeira LIKE '%duplicate key value violates unique constraint%' THEN
        v_restricao := v_nomes[1];
        -- one statement per account and day: the words of the recording's
        -- own check, with the day and the account the server names
        IF v_restricao = 'uk_extrato_bancario_conta_data' THEN
            v_chave := regexp_match(mensagem, '\)=\(\s*([0-9.]+)\s*,\s*([0-9]{4}-[0-9]{2}-[0-9]{2})');
            IF v_chave IS NOT NULL THEN
                SELECT c.numero_conta::text || COALESCE('-' || NULLIF(c.digito, ''), '')
                  INTO v_conta
                  FROM zepra_fin.conta_corrente c
                 WHERE c.sequencial_conta_corrente = v_chave[1]::numeric;
                RETURN 'Já existe um Extrato Importado para a data '
                    || to_char(v_chave[2]::date, 'DD/MM/YYYY') || ' nesta mesma Conta Corrente ('
                    || COALESCE(v_conta, v_chave[1]) || ')! É necessário excluí-lo' || E'\n'
                    || 'para conseguir importa-lo novamete! Por favor, verifique!';
            END IF;
            RETURN 'Já existe um Extrato Importado para esta data nesta mesma Conta Corrente! É necessário excluí-lo'
                || E'\n' || 'para conseguir importa-lo novamete! Por favor, verifique!';
        END IF;
        SELECT t.relname,
               ARRAY(SELECT a.attname::text
                       FROM unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, ordem)
                       JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum
                      ORDER BY k.ordem)
          INTO v_tabela, v_colunas
          FROM pg_class ic
          JOIN pg_index i ON i.indexrelid = ic.oid
          JOIN pg_class t ON t.oid = i.indrelid
          JOIN pg_namespace n ON n.oid = t.relnamespace
         WHERE ic.relname = v_restricao
         ORDER BY (n.nspname LIKE 'zepra%') DESC
         LIMIT 1;
        IF v_tabela IS NULL OR cardinality(v_colunas) = 0 THEN
            RETURN 'Registro já existe.' || E'\n'
                || 'Já existe um registro com os mesmos dados.' || E'\n'
                || 'Altere esses dados ou consulte o registro já cadastrado.';
        END IF;
        RETURN 'Registro já existe.' || E'\n'
            || 'Já existe um registro em "' || zepra.pkg_erro_nome_legivel(v_tabela, true) || '" com '
            || CASE WHEN cardinality(v_colunas) = 1 THEN 'o mesmo valor em ' ELSE 'os mesmos valores em ' END
            || zepra.pkg_erro_lista_legivel(v_colunas) || '.' || E'\n'
            || 'Altere esses dados ou consulte o registro já cadastrado.';
    END IF;

    -- foreign key, in either direction
    IF v_estado = '23503' OR v_primeira LIKE '%violates foreign key constraint%' THEN
        v_restricao := substring(v_primeira FROM 'constraint "([^"]+)"');
        -- declared keys, and the references checked by triggers
        SELECT k.tabela, k.outra, k.colunas
          INTO v_tabela, v_outra, v_colunas
          FROM (SELECT c.conname::text AS restricao, n.nspname::text AS esquema, f.relname::text AS tabela,
                       p.relname::text AS outra,
                       ARRAY(SELECT a.attname::text
                               FROM unnest(c.conkey) WITH ORDINALITY AS k(attnum, ordem)
                               JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.attnum
                              ORDER BY k.ordem) AS colunas
                  FROM pg_constraint c
                  JOIN pg_class f ON f.oid = c.conrelid
                  JOIN pg_class p ON p.oid = c.confrelid
                  JOIN pg_namespace n ON n.oid = f.relnamespace
                 WHERE c.contype = 'f'
                UNION ALL
                SELECT r.restricao, r.esquema, r.tabela, r.tabela_referenciada, ARRAY[r.coluna::text]
                  FROM zepra.referencia_verificada r) k
         WHERE k.restricao = v_restricao
         ORDER BY (k.esquema LIKE 'zepra%') DESC
         LIMIT 1;
        IF v_tabela IS NOT NULL AND mensagem LIKE '%is still referenced%' THEN
            RETURN 'Registro em uso.' || E'\n'
                || 'Este registro de "' || zepra.pkg_erro_nome_legivel(v_outra, true)
                || '" não pode ser excluído nem alterado porque ainda é usado em "'
                || zepra.pkg_erro_nome_legivel(v_tabela, true) || '".' || E'\n'
                || 'Exclua ou altere antes os registros que dependem dele.';
        ELSIF v_tabela IS NOT NULL AND mensagem LIKE '%is not present in table%' THEN
            RETURN 'Registro relacionado não encontrado.' || E'\n'
                || CASE WHEN cardinality(v_colunas) = 1
                        THEN 'O valor informado em ' || zepra.pkg_erro_lista_legivel(v_colunas) || ' não existe'
                        ELSE 'Os valores informados em ' || zepra.pkg_erro_lista_legivel(v_colunas) || ' não existem'
                   END
                || ' em "' || zepra.pkg_erro_nome_legivel(v_outra, true) || '".' || E'\n'
                || 'Informe um valor já cadastrado.';
        END IF;
        RETURN 'Registro relacionado não encontrado ou ainda em uso.' || E'\n'
            || 'Um código informado não existe no cadastro correspondente, '
            || 'ou este registro ainda é usado por outros registros.' || E'\n'
            || 'Confira os códigos informados ou exclua antes os registros que dependem deste.';
    END IF;

    -- text longer than its column (the server does not say which column)
    IF v_estado = '22001' OR v_primeira LIKE '%value too long for type%' THEN
        v_tamanho := substring(v_primeira FROM '\((\d+)\)');
        RETURN 'Texto maior que o permitido.' || E'\n'
            || CASE WHEN v_tamanho IS NULL
                    THEN 'Um dos textos informados passa do tamanho permitido.'
                    ELSE 'Um dos textos informados passa de ' || v_tamanho || ' caracteres.'
               END || E'\n'
            || 'Reduza o texto e tente novamente.';
    END IF;

    -- required column left empty
    IF v_estado = '23502' OR v_primeira LIKE '%violates not-null constraint%' THEN
        IF cardinality(v_nomes) >= 2 THEN
            RETURN 'Campo obrigatório não preenchido.' || E'\n'
                || 'Informe um valor em "' || zepra.pkg_erro_nome_legivel(v_nomes[1]) || '" de "'
                || zepra.pkg_erro_nome_legivel(v_nomes[2], true) || '".';
        END IF;
        RETURN 'Campo obrigatório não preenchido.' || E'\n'
            || 'Informe um valor em "' || COALESCE(zepra.pkg_erro_nome_legivel(v_nomes[1]), '?') || '".';
    END IF;

    -- our own routines raise texts written for the user already
    IF v_estado = 'P0001' THEN
        RETURN v_primeira;
    END IF;

    RETURN mensagem;
END
$$;

-- ---------------------------------------------------------------------------
-- Accounting inconsistencies of the session
-- ---------------------------------------------------------------------------

-- The entry that could not be posted is rolled back, its inconsistency must
-- stay: the list lives in the session's Perl interpreter, outside any
-- transaction. SECURITY DEFINER keeps every call in the owner's interpreter,
-- whatever role the session has enabled.
CREATE OR REPLACE FUNCTION zepra_fis.pkg_inconsistencia_contabil_adiciona(
    codigo_empresa numeric, data date, chave text, especie text, documento text, descricao_erro text)
RETURNS void
LANGUAGE plperl SECURITY DEFINER SET search_path = pg_catalog AS $$
    my ($empresa, $data, $chave, $especie, $documento, $descricao) = @_;
    push @{ $_SHARED{zepra_inconsistencia_contabil} }, {
        codigo_empresa => $empresa, data => $data, chave => $chave,
        especie => $especie, documento => $documento, descricao_erro => $descricao,
    };
    return;
$$;

CREATE OR REPLACE FUNCTION zepra_fis.pkg_inconsistencia_contabil_itens()
RETURNS TABLE (codigo_empresa numeric, data date, chave text, especie text, documento text,
               descricao_erro text)
LANGUAGE plperl SECURITY DEFINER SET search_path = pg_catalog AS $$
    return_next($_) foreach @{ $_SHARED{zepra_inconsistencia_contabil} || [] };
    return undef;
$$;

CREATE OR REPLACE FUNCTION zepra_fis.pkg_inconsistencia_contabil_zera_inconsistencia() RETURNS void
LANGUAGE plperl SECURITY DEFINER SET search_path = pg_catalog AS $$
    $_SHARED{zepra_inconsistencia_contabil} = [];
    return;
$$;

-- Writes the session's list to the table the inconsistency screen reads;
-- the list itself stays until zera_inconsistencia.
CREATE OR REPLACE FUNCTION zepra_fis.pkg_inconsistencia_contabil_grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO zepra_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT i.codigo_empresa, i.data, left(i.chave, 60), left(i.especie, 20), left(i.documento, 60),
           left(i.descricao_erro, 4000)
      FROM zepra_fis.pkg_inconsistencia_contabil_itens() AS i;
END
$$;

-- ---------------------------------------------------------------------------
-- Online accounting of statement entries
-- ---------------------------------------------------------------------------

-- An entry is posted to accounting as it is written; one whose commitment is
-- deactivated cannot be. Records the inconsistency and fails with
-- CTB_ONLINE, which makes the library list the session's inconsistencies.
CREATE OR REPLACE FUNCTION zepra_fin.pkg_extrato_bancario_item_contabiliza(id_item numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_item      record;
    v_descricao text;
BEGIN
    SELECT i.id_extrato_bancario_item, i.documento, i.codigo_especie_movimento,
           e.codigo_empenho, e.descricao AS descricao_empenho, e.ativo,
           x.data_movimento, c.codigo_empresa
      INTO v_item
      FROM zepra_fin.extrato_bancario_item i
      JOIN zepra_ger.empenho e ON e.codigo_empenho = i.codigo_empenho
      LEFT JOIN zepra_fin.extrato_bancario x ON x.id_extrato_bancario = i.id_extrato_bancario
      LEFT JOIN zepra_fin.conta_corrente c ON c.sequencial_conta_corrente = x.sequencial_conta_corrente
     WHERE i.id_extrato_bancario_item = id_item;
    IF NOT FOUND OR v_item.ativo <> 0 THEN
        RETURN;
    END IF;
    v_descricao := format('O empenho %s (%s) está desativado e não recebe lançamentos contábeis. '
                          'Ative o empenho ou informe outro no lançamento.',
                          v_item.codigo_empenho, v_item.descricao_empenho);
    PERFORM zepra_fis.pkg_inconsistencia_contabil_adiciona(
        v_item.codigo_empresa, v_item.data_movimento, v_item.id_extrato_bancario_item::text,
        v_item.codigo_especie_movimento, v_item.documento, v_descricao);
    RAISE EXCEPTION 'CTB_ONLINE: Lançamento % não contabilizado. %', v_item.id_extrato_bancario_item, v_descricao;
END
$$;

-- Posting entry by entry cost a call per row; the statement's entries are
-- checked at once instead. The first one, in the order written, that cannot
-- be posted fails the statement with its own inconsistency, as posting them
-- one by one did.
CREATE OR REPLACE FUNCTION zepra_fin.tg_extrato_bancario_item_contabiliza() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_item numeric;
BEGIN
    SELECT n.id_extrato_bancario_item
      INTO v_item
      FROM (SELECT i.id_extrato_bancario_item, i.codigo_empenho, row_number() OVER () AS ordem
              FROM novos i) n
      JOIN zepra_ger.empenho e ON e.codigo_empenho = n.codigo_empenho
     WHERE e.ativo = 0
     ORDER BY n.ordem
     LIMIT 1;
    IF FOUND THEN
        PERFORM zepra_fin.pkg_extrato_bancario_item_contabiliza(v_item);
    END IF;
    RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER tg_extrato_bancario_item_contabiliza
    AFTER INSERT ON zepra_fin.extrato_bancario_item
    REFERENCING NEW TABLE AS novos
    FOR EACH STATEMENT EXECUTE FUNCTION zepra_fin.tg_extrato_bancario_item_contabiliza();

CREATE OR REPLACE TRIGGER tg_extrato_bancario_item_contabiliza_upd
    AFTER UPDATE ON zepra_fin.extrato_bancario_item
    REFERENCING NEW TABLE AS novos
    FOR EACH STATEMENT EXECUTE FUNCTION zepra_fin.tg_extrato_bancario_item_contabiliza();

-- ---------------------------------------------------------------------------
-- References of the entries to their statement and the lookup tables
-- (zepra.referencia_verificada)
-- ---------------------------------------------------------------------------

-- An entry's reference fails as the declared key did: the first entry in the
-- order written, and on it the first reference in the order declared. The
-- check runs as the owner, like the declared key's, whatever the session's
-- rights on the lookup tables.
--
-- The function is written out from the list of references when the database
-- is loaded, so that its queries are plain SQL and keep their plans for the
-- session. One query locks, for every reference, the lookup rows the
-- statement's codes name (FOR KEY SHARE, as the declared key does, so that a
-- concurrent delete of one of them waits for this transaction, or this one
-- waits for it and then finds the row gone) and tells whether it found a row
-- for every code. Only when one is missing does a second query, which sees
-- what the waits let through, look for the first entry without its row. A
-- null code is not checked. On update only the codes that changed are
-- checked, as the declared key does; the n-th of the old rows and the n-th of
-- the new rows are the same entry, so they are paired by position (a join
-- would cost a pass over one side for each row of the other).
DO $gera$
DECLARE
    v_codigos_novos     text; -- of one reference (%1$I: its column), the codes written
    v_codigos_mudados   text; -- the same on update: the codes that changed
    v_completa          text; -- of one reference: its lookup rows locked, and one found for every code
    v_completas_novas   text;
    v_completas_mudadas text;
    v_linhas_novas      text; -- the written rows, numbered in the order written
    v_linhas_mudadas    text; -- the same on update, the codes that did not change as null
    v_falhas            text;
BEGIN
    v_codigos_novos := 'SELECT n.%1$I AS codigo FROM novos n';
    v_codigos_mudados := 'SELECT u.n AS codigo FROM unnest(ARRAY(SELECT i.%1$I FROM novos i),'
                         ' ARRAY(SELECT i.%1$I FROM antigos i)) AS u(n, a) WHERE u.n IS DISTINCT FROM u.a';
    v_completa := '(SELECT count(*) FROM (SELECT FROM %1$I.%2$I p WHERE p.%3$I IN (SELECT c.codigo FROM (%4$s) c)'
                  ' FOR KEY SHARE OF p) b) = (SELECT count(DISTINCT c.codigo) FROM (%4$s) c)';
    SELECT 'SELECT ARRAY['
               || string_agg(format(v_completa, r.esquema_referenciado, r.tabela_referenciada, r.coluna_referenciada,
                                    format(v_codigos_novos, r.coluna)),
                             E',\n               ' ORDER BY r.posicao) || ']',
           'SELECT ARRAY['
               || string_agg(format(v_completa, r.esquema_referenciado, r.tabela_referenciada, r.coluna_referenciada,
                                    format(v_codigos_mudados, r.coluna)),
                             E',\n               ' ORDER BY r.posicao) || ']',
           'SELECT row_number() OVER () AS ordem, '
               || string_agg(format('n.%I', r.coluna), ', ' ORDER BY r.posicao) || ' FROM novos n',
           'SELECT u.ordem, '
               || string_agg(format('CASE WHEN u.n%1$s IS DISTINCT FROM u.a%1$s THEN u.n%1$s END AS %2$I',
                                    r.posicao, r.coluna), ', ' ORDER BY r.posicao)
               || ' FROM unnest('
               || string_agg(format('ARRAY(SELECT i.%1$I FROM novos i), ARRAY(SELECT i.%1$I FROM antigos i)', r.coluna),
                             ', ' ORDER BY r.posicao)
               || ') WITH ORDINALITY AS u('
               || string_agg(format('n%1$s, a%1$s', r.posicao), ', ' ORDER BY r.posicao) || ', ordem)',
           string_agg(format('SELECT %s AS posicao, l.ordem, l.%I::text AS chave FROM linhas l'
                             ' WHERE l.%I IS NOT NULL AND NOT EXISTS (SELECT FROM %I.%I p WHERE p.%I = l.%I)',
                             r.posicao, r.coluna, r.coluna, r.esquema_referenciado, r.tabela_referenciada,
                             r.coluna_referenciada, r.coluna),
                      E'\n                 UNION ALL ' ORDER BY r.posicao)
      INTO v_completas_novas, v_completas_mudadas, v_linhas_novas, v_linhas_mudadas, v_falhas
      FROM zepra.referencia_verificada r
     WHERE r.esquema = 'zepra_fin' AND r.tabela = 'extrato_bancario_item';

    EXECUTE format($f$
CREATE OR REPLACE FUNCTION zepra_fin.tg_extrato_bancario_item_cadastros() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $corpo$
DECLARE
    v_completas boolean[];
    v_posicao   integer;
    v_chave     text;
    v_ref       zepra.referencia_verificada;
BEGIN
    -- every element is computed, so every reference's rows are locked
    IF TG_OP = 'INSERT' THEN
        %1$s INTO v_completas;
    ELSE
        %2$s INTO v_completas;
    END IF;
    IF false <> ALL (v_completas) THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        WITH linhas AS MATERIALIZED (%3$s)
        SELECT f.posicao, f.chave INTO v_posicao, v_chave
          FROM (%5$s) f
         ORDER BY f.ordem, f.posicao
         LIMIT 1;
    ELSE
        WITH linhas AS MATERIALIZED (%4$s)
        SELECT f.posicao, f.chave INTO v_posicao, v_chave
          FROM (%5$s) f
         ORDER BY f.ordem, f.posicao
         LIMIT 1;
    END IF;
    IF v_posicao IS NOT NULL THEN
        SELECT * INTO v_ref FROM zepra.referencia_verificada r WHERE r.posicao = v_posicao;
        RAISE EXCEPTION USING
            ERRCODE = 'foreign_key_violation',
            MESSAGE = format('insert or update on table "%%s" violates foreign key constraint "%%s"',
                             v_ref.tabela, v_ref.restricao),
            DETAIL = format('Key (%%s)=(%%s) is not present in table "%%s".',
                            v_ref.coluna, v_chave, v_ref.tabela_referenciada),
            CONSTRAINT = v_ref.restricao, TABLE = v_ref.tabela, SCHEMA = v_ref.esquema;
    END IF;
    RETURN NULL;
END
$corpo$
$f$,
        v_completas_novas, v_completas_mudadas,
        v_linhas_novas, v_linhas_mudadas, v_falhas);
END
$gera$;

-- Named to run before the posting triggers, as the declared keys did.
CREATE OR REPLACE TRIGGER tg_extrato_bancario_item_cadastros
    AFTER INSERT ON zepra_fin.extrato_bancario_item
    REFERENCING NEW TABLE AS novos
    FOR EACH STATEMENT EXECUTE FUNCTION zepra_fin.tg_extrato_bancario_item_cadastros();

CREATE OR REPLACE TRIGGER tg_extrato_bancario_item_cadastros_upd
    AFTER UPDATE ON zepra_fin.extrato_bancario_item
    REFERENCING OLD TABLE AS antigos NEW TABLE AS novos
    FOR EACH STATEMENT EXECUTE FUNCTION zepra_fin.tg_extrato_bancario_item_cadastros();

-- A lookup row still used by an entry can be neither deleted nor given
-- another code, checked at the end of the statement as the declared key
-- (NO ACTION) did: a row that the same statement puts back with the same
-- code is fine. A deleted statement takes its entries instead (CASCADE), in
-- a delete of their own per statement row, which fires the entries' triggers
-- as the declared key's did. One row at a time, as before: these rows change
-- seldom. The argument names the reference.
CREATE OR REPLACE FUNCTION zepra.tg_referencia_verificada_cadastro() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
    v_ref   zepra.referencia_verificada;
    v_chave text;
    -- EXECUTE leaves FOUND as it was
    v_usada  boolean;
    v_existe boolean;
BEGIN
    SELECT * INTO v_ref FROM zepra.referencia_verificada r WHERE r.restricao = TG_ARGV[0];
    IF TG_OP = 'TRUNCATE' THEN
        -- the declared key refused any truncation; refused now while used
        EXECUTE format('SELECT true FROM %I.%I x WHERE x.%I IS NOT NULL LIMIT 1', v_ref.esquema, v_ref.tabela, v_ref.coluna)
          INTO v_usada;
        IF v_usada THEN
            RAISE EXCEPTION USING
                ERRCODE = 'feature_not_supported',
                MESSAGE = 'cannot truncate a table referenced in a foreign key constraint',
                DETAIL = format('Table "%s" references "%s".', v_ref.tabela, v_ref.tabela_referenciada),
                HINT = format('Truncate table "%s" at the same time.', v_ref.tabela);
        END IF;
        RETURN NULL;
    END IF;
    IF TG_OP = 'DELETE' AND v_ref.ao_excluir = 'CASCADE' THEN
        EXECUTE format('DELETE FROM ONLY %I.%I x WHERE x.%I = ($1).%I',
                       v_ref.esquema, v_ref.tabela, v_ref.coluna, v_ref.coluna_referenciada)
          USING OLD;
        RETURN NULL;
    END IF;
    EXECUTE format('SELECT true FROM %I.%I p WHERE p.%I = ($1).%I FOR KEY SHARE OF p',
                   v_ref.esquema_referenciado, v_ref.tabela_referenciada, v_ref.coluna_referenciada,
                   v_ref.coluna_referenciada)
      INTO v_existe
      USING OLD;
    IF v_existe THEN
        RETURN NULL;
    END IF;
    EXECUTE format('SELECT ($1).%I::text FROM %I.%I x WHERE x.%I = ($1).%I LIMIT 1 FOR KEY SHARE OF x',
                   v_ref.coluna_referenciada, v_ref.esquema, v_ref.tabela, v_ref.coluna, v_ref.coluna_referenciada)
      INTO v_chave
      USING OLD;
    IF v_chave IS NOT NULL THEN
        RAISE EXCEPTION USING
            ERRCODE = 'foreign_key_violation',
            MESSAGE = format('update or delete on table "%s" violates foreign key constraint "%s" on table "%s"',
                             v_ref.tabela_referenciada, v_ref.restricao, v_ref.tabela),
            DETAIL = format('Key (%s)=(%s) is still referenced from table "%s".',
                            v_ref.coluna_referenciada, v_chave, v_ref.tabela),
            CONSTRAINT = v_ref.restricao, TABLE = v_ref.tabela, SCHEMA = v_ref.esquema;
    END IF;
    RETURN NULL;
END
$$;

-- On each referenced table, triggers named after the reference. Their names sort
-- after the triggers of the declared keys, which are checked first on a row.
DO $$
DECLARE
    v_ref zepra.referencia_verificada;
BEGIN
    FOR v_ref IN SELECT * FROM zepra.referencia_verificada ORDER BY posicao LOOP
        EXECUTE format('CREATE OR REPLACE TRIGGER %1$I AFTER DELETE ON %2$I.%3$I'
                       ' FOR EACH ROW EXECUTE FUNCTION zepra.tg_referencia_verificada_cadastro(%4$L)',
                       v_ref.restricao, v_ref.esquema_referenciado, v_ref.tabela_referenciada, v_ref.restricao);
        EXECUTE format('CREATE OR REPLACE TRIGGER %1$I AFTER UPDATE OF %5$I ON %2$I.%3$I'
                       ' FOR EACH ROW WHEN (OLD.%5$I IS DISTINCT FROM NEW.%5$I)'
                       ' EXECUTE FUNCTION zepra.tg_referencia_verificada_cadastro(%4$L)',
                       v_ref.restricao || '_upd', v_ref.esquema_referenciado, v_ref.tabela_referenciada,
                       v_ref.restricao, v_ref.coluna_referenciada);
        EXECUTE format('CREATE OR REPLACE TRIGGER %1$I AFTER TRUNCATE ON %2$I.%3$I'
                       ' FOR EACH STATEMENT EXECUTE FUNCTION zepra.tg_referencia_verificada_cadastro(%4$L)',
                       v_ref.restricao || '_trunc', v_ref.esquema_referenciado, v_ref.tabela_referenciada,
                       v_ref.restricao);
    END LOOP;
END
$$;

-- ---------------------------------------------------------------------------
-- Statements
-- ---------------------------------------------------------------------------

-- Holds the account until the transaction ends: two recordings of one
-- account take turns, and the second sees what the first wrote. Every
-- statement written for the account takes a key-share lock on its row
-- (the foreign key), so holding the row for update also waits for the
-- statements being written and keeps new ones out until the end.
CREATE OR REPLACE FUNCTION zepra_fin.pkg_extrato_bancario_bloqueia_conta(conta numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(7312, conta::integer);
    PERFORM 1 FROM zepra_fin.conta_corrente c WHERE c.sequencial_conta_corrente = conta FOR UPDATE;
END
$$;

-- Removes a statement with its entries. A reconciled statement must have its
-- reconciliation undone first.
CREATE OR REPLACE FUNCTION zepra_fin.pkg_extrato_bancario_exclui_extrato_bancario(extrato numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM zepra_fin.extrato_bancario x
                WHERE x.id_extrato_bancario = extrato AND x.situacao = 'C') THEN
        RAISE EXCEPTION 'O extrato bancário está conciliado e não pode ser excluído. Desfaça a conciliação antes.';
    END IF;
    DELETE FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = extrato;
    DELETE FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = extrato;
END
$$;

-- The statement is open again, without reconciliation day and user.
CREATE OR REPLACE FUNCTION zepra_fin.pkg_extrato_bancario_item_desfazer_conciliacao(extrato numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE zepra_fin.extrato_bancario
       SET situacao = 'A', data_conciliacao = NULL, usuario_conciliacao = NULL
     WHERE id_extrato_bancario = extrato;
END
$$;


-- ---------------------------------------------------------------------------
-- What the application role may do
-- ---------------------------------------------------------------------------

GRANT USAGE ON SCHEMA zepra, zepra_fin, zepra_fis, zepra_ger TO zepra_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA zepra, zepra_fin, zepra_fis, zepra_ger TO zepra_user;
GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA zepra, zepra_fin, zepra_fis, zepra_ger TO zepra_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA zepra, zepra_fin, zepra_fis, zepra_ger TO zepra_user;
-- The list of checked references is the checks themselves: read-only.
REVOKE INSERT, UPDATE, DELETE ON zepra.referencia_verificada FROM zepra_user;
