#pragma once
// The pointer's look and capture. Locked keeps the pointer in place and hidden while the raw
// axes ("Mouse X", "Mouse Y") still follow the movement; the window applies it every frame.
namespace engine {

enum class CursorLockMode { None, Locked, Confined };

class Cursor {
public:
    static bool visible() { return visible_; }
    static void setVisible(bool v) { visible_ = v; }
    static CursorLockMode lockState() { return lock_; }
    static void setLockState(CursorLockMode m) { lock_ = m; }
    static void Reset() {
        visible_ = true;
        lock_ = CursorLockMode::None;
    }

private:
    static inline bool visible_ = true;
    static inline CursorLockMode lock_ = CursorLockMode::None;
};

}  // namespace engine
