#pragma once

// The seam for message boxes, OpenUrl and Pause. While a DesktopRecording lives, those calls
// are recorded instead of shown, opened or waited (a pause returns at once), and UseVisualStyle
// is recorded as well as applied, so a test or a probe states what the user would have met and
// in which order. The newest recording is the one in force; when it ends, the one it replaced
// is in force again.

#include <functional>
#include <vector>

#include "platform/codepage/TextTypes.h"
#include "platform/winsys/WindowSystem.h"

struct DesktopCall {
    enum class Kind { MessageBox, OpenUrl, Pause, VisualStyle };
    Kind kind = Kind::MessageBox;
    Text text;                                    // the message or the address (GBK)
    MessageIcon icon = MessageIcon::Information;  // message boxes
    int milliseconds = 0;                         // pauses
};

class DesktopRecording {
  public:
    DesktopRecording();
    ~DesktopRecording();
    DesktopRecording(const DesktopRecording&) = delete;
    DesktopRecording& operator=(const DesktopRecording&) = delete;

    // Every call recorded so far, in order.
    [[nodiscard]] const std::vector<DesktopCall>& Calls() const { return calls_; }

    // The calls of one kind, in order.
    [[nodiscard]] std::vector<DesktopCall> CallsOf(DesktopCall::Kind kind) const;

    // Runs `reaction` right after each call is recorded, where the user would meet the box or
    // the browser: it may look at the windows, close one or open another.
    void OnCall(std::function<void(const DesktopCall&)> reaction) {
        reaction_ = std::move(reaction);
    }

    // Used by the window layer.
    void Record(DesktopCall call);

  private:
    DesktopRecording* previous_;
    std::vector<DesktopCall> calls_;
    std::function<void(const DesktopCall&)> reaction_;
};

// The recording in force, or nullptr when the real desktop is used.
[[nodiscard]] DesktopRecording* ActiveDesktopRecording();
