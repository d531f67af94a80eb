#pragma once

#include <QString>

// A folder that fills up like a full disk, for tests of every write path.
//
// As root (CI runs so) the folder is a small tmpfs mount and fill() takes its
// last free block: the writes then fail in the kernel as on a real full disk.
// Where mounting is not allowed, fill() arms SafeFile's write-failure seam for
// the folder instead, so the test still runs (QUALDOMINI_TEST_NO_MOUNT=1
// forces that way).
class SmallDisk
{
public:
    // Mounts at the folder, creating it; it should be empty or missing.
    explicit SmallDisk(const QString &folder, qint64 bytes = 1024 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_folder; }

    // Leaves no room for another byte in a new block.
    void fill();
    // Frees what fill() took.
    void release();

private:
    QString fillerPath() const;

    QString m_folder;
    bool m_mounted = false;
};
