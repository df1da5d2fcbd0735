#pragma once
// The production date edit: a date edit the operator can also leave empty
// (Delete or Backspace over the whole text, or clear()); an empty date shows
// no text, which keeps the automation from starting.
#include <QDateEdit>

class EditorData : public QDateEdit {
    Q_OBJECT
public:
    explicit EditorData(QWidget* parent = nullptr);

    bool vazio() const;
    // The date, or a null QDate when empty.
    QDate dataSelecionada() const;
    void clear() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
