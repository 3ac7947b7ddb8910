// The desktop's CLIPBOARD selection on an X display, on a connection and a thread of its own, so
// that any thread may use the clipboard and other programs are answered while the program's
// thread is busy. Text goes out as UTF-8 and pictures as PNG or BMP; both are read back the same way.
#pragma once

// Connects to the X display the environment names and registers the clipboard driver; false when
// it cannot, and the clipboard stays within the process.
bool StartXClipboard();
