/*
 * Asks a modal yes/no question whose button captions come from wordText in the given language. It
 * returns true only when the Yes button ends the dialog; any other result gives false.
 */
#include "question.h"

#include "core/words.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace talvern {

bool AskYesNo(QWidget* parent, const QString& objectName, const QString& title,
              const QString& question, int language) {
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setObjectName(objectName);
    box.button(QMessageBox::Yes)->setText(wordText(w::Yes, language));
    box.button(QMessageBox::No)->setText(wordText(w::No, language));
    return box.exec() == QMessageBox::Yes;
}

} // namespace talvern
