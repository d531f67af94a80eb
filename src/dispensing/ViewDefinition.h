#pragma once

#include <QString>

#include <array>

// Which answer elements a view of the prescription grid takes and where they
// go: field k is the element ViewFields[k], written to column FieldColumn[k];
// field 0 starts a new line. Each view replaces the definition before the
// grid is filled. Headers a view does not name keep the previous view's text
// (their columns are hidden).
struct ViewDefinition
{
    std::array<QString, 16> ViewFields;
    int LastField = 0;
    std::array<int, 16> FieldColumn {};
    std::array<QString, 16> ColumnHeaders;
    // Twips; 1 hides a column everywhere, 2 hides it from the grid but lists
    // it in "&Información".
    std::array<int, 16> ColumnWidths {};
    // 99: the lines stay in answer order.
    int SortColumn = 99;

    // A width written with a scale: taken to the nearest whole twip.
    static int scaled(int twips, double scale);

    // The scale of a view whose fixed columns take fixedTwips of the nominal
    // grid width: (W - fixed) / (nominal - fixed). A very narrow grid still
    // keeps its scaled columns visible.
    static double scale(int gridWidth, int fixedTwips, int nominalTwips);

    // The view definitions of the grid's views. Each starts from the
    // definition in force, for the headers that it leaves as they were.
    void setPending(int gridWidth);
    void setConfirmationResult(int gridWidth);
    void setPerformed(int gridWidth);
    void setAnnulmentResult(int gridWidth);
    void setAnnulments(int gridWidth);

private:
    // Every column hidden, the fields cleared; the headers stay.
    void clearFields();
    void field(int k, const QString &element, int column, const QString &header, int width);
    void column(int column, const QString &header, int width);
};
