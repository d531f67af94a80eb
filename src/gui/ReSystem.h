#pragma once

#include <QDialog>

// Shows the autonomous communities; nothing chosen here is stored.
class ReSystem : public QDialog
{
    Q_OBJECT

public:
    ReSystem(const QString &communitiesPath, QWidget *parent = nullptr);
};
