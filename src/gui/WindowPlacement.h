#pragma once

class QMainWindow;
class QSettings;

// Where the main window stands on the pharmacist's screen: remembered for
// the user between runs (the user's settings, not the station's home), and
// maximised on a small screen the first time.
namespace WindowPlacement {

// Screens narrower or lower than this get the window maximised.
constexpr int kSmallWidth = 1400;
constexpr int kSmallHeight = 900;

void restore(QMainWindow &window);
void save(const QMainWindow &window);

} // namespace WindowPlacement
