#pragma once

namespace zepra::ui {

// The hourglass for as long as the object lives; the previous cursor comes
// back however the scope is left.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace zepra::ui
