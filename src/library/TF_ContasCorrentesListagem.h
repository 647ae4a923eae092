#pragma once

#include "src/framework/TF_EntryGrid5.h"

namespace zepra::ui { class DataGrid; }

namespace zepra::library {

// A read-only list of the session company's bank accounts. The host uses it
// to check the browse listing print end to end; it has no editor.
class TF_ContasCorrentesListagem : public framework::TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_ContasCorrentesListagem(db::Database &database, QWidget *parent = nullptr);

    ui::DataGrid *DBGrid1 = nullptr;

    // Opens the list, prints its listing into a PDF file and closes it.
    // Throws when the file cannot be written.
    static void imprimeListagemPdf(db::Database &database, const QString &path, QWidget *parent = nullptr);
};

} // namespace zepra::library
