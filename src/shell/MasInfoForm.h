#pragma once

#include "StationState.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the line entry dialog shows in each of its modes, and what it answers.
// The window only lays this out and passes the user's input back.
class MasInfoForm
{
public:
    // heading and text are the caller's, for the modes whose texts the caller sets.
    MasInfoForm(const StationState &state, int dialogMode, const QString &heading = QString(),
                const QString &text = QString());

    int mode() const { return m_mode; }
    QString titulo() const { return m_titulo; }
    QString texto() const { return m_texto; }
    QString acceptCaption() const;
    bool hasEntry() const { return m_mode != 2 && m_mode != 24; }
    bool hasList() const { return m_mode == 2; }
    // Mode 24 starts on "&Cancelar", so that Enter does not confirm by accident.
    bool focusOnCancel() const { return m_mode == 24; }
    // The reason lists of mode 2: codes and, at the same index, their texts.
    const QStringList &codes() const { return m_codes; }
    const QStringList &texts() const { return m_texts; }

    // The dialog mode once accepted: the entry modes of the sale are taken
    // as the billing document's mode, and the station's mode says 14 after.
    int modeAfterAccept() const { return m_mode == 35 || m_mode == 36 || m_mode == 37 ? 14 : m_mode; }

    // The answer on accept, or nothing when the dialog must stay open.
    std::optional<DialogReply> accept(const QString &entry, int selectedReason) const;
    // What the dialog says when accept left it open.
    QString missingHint() const;

private:
    int m_mode;
    QString m_titulo;
    QString m_texto;
    QStringList m_codes;
    QStringList m_texts;
};
