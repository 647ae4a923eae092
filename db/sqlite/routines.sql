-- Server-side behaviour of the embedded database that lives in triggers.
-- Loaded after the schema and the demo data. The functions they call are
-- registered in C++ on every connection (SqliteRoutines.cpp).

-- Every entry written is posted to accounting at once; an entry that cannot
-- be posted fails with CTB_ONLINE and leaves its inconsistency in the
-- session.
CREATE TRIGGER zepra_fin.tg_extrato_bancario_item_contabiliza_ins
AFTER INSERT ON extrato_bancario_item
BEGIN
    SELECT zepra_fin_pkg_extrato_bancario_item_contabiliza(NEW.id_extrato_bancario_item);
END;

CREATE TRIGGER zepra_fin.tg_extrato_bancario_item_contabiliza_upd
AFTER UPDATE ON extrato_bancario_item
BEGIN
    SELECT zepra_fin_pkg_extrato_bancario_item_contabiliza(NEW.id_extrato_bancario_item);
END;
