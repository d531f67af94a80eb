#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs a check on the next modal window that opens, from inside its own event
// loop; the check is expected to close it. Used by widget tests to answer the
// station's modal windows.
inline void onNextModal(std::function<void(QWidget *)> check, int attemptsLeft = 200)
{
    QTimer::singleShot(10, [check, attemptsLeft] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            check(modal);
            return;
        }
        if (attemptsLeft > 0)
            onNextModal(check, attemptsLeft - 1);
    });
}
