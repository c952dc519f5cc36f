#pragma once

#include <functional>
#include <memory>

namespace cv {
class VideoCapture;
}

// The opening of a frame source (a camera, a video file), run on a thread of its own as the
// grabs are: a source that never answers its opening (a driver that hangs, a pipe that nobody
// writes) holds only that thread, never the one that asked for it.
class CameraOpening
{
public:
    // Opens the source; runs on the opening's thread. Null, or a capture that is not opened,
    // when the source cannot be opened.
    using Open = std::function<std::shared_ptr<cv::VideoCapture>()>;

    explicit CameraOpening(Open open);
    // Never waits: an opening still under way ends by itself, and what it opens goes with it.
    ~CameraOpening();
    CameraOpening(const CameraOpening &) = delete;
    CameraOpening &operator=(const CameraOpening &) = delete;

    // Whether the opening has ended, waiting for it `timeoutMs` at most.
    bool wait(int timeoutMs);
    // The opened source once the opening has ended with one; null otherwise.
    std::shared_ptr<cv::VideoCapture> source();

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
};
