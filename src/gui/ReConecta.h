#pragma once

#include <QDialog>

// The notice shown while the station waits for the health service. It is
// shown without waiting and takes no input: the call behind it blocks the
// station until the answer comes.
class ReConecta : public QDialog
{
    Q_OBJECT

public:
    explicit ReConecta(QWidget *parent = nullptr);
};
