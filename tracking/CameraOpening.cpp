#include "tracking/CameraOpening.h"

#include "platform/ThreadName.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <opencv2/videoio.hpp>
#include <thread>

// What the opening's thread uses: shared, so that a thread left in an opening that does not
// return still owns what it touches after the opening's owner is gone.
struct CameraOpening::Shared
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::shared_ptr<cv::VideoCapture> source;

    static void run(std::shared_ptr<Shared> s, Open open)
    {
        // Named apart from the grab thread, so that a stack dump tells a hung opening.
        platform::nameCurrentThread("tovra-cam-open");
        std::shared_ptr<cv::VideoCapture> opened = open();
        if (opened && !opened->isOpened())
            opened.reset();
        std::lock_guard<std::mutex> lock(s->mutex);
        s->source = std::move(opened);
        s->done = true;
        s->ended.notify_all();
    }
};

CameraOpening::CameraOpening(Open open)
    : shared(std::make_shared<Shared>())
{
    std::thread(&Shared::run, shared, std::move(open)).detach();
}

CameraOpening::~CameraOpening() = default;

bool CameraOpening::wait(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(shared->mutex);
    return shared->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return shared->done; });
}

std::shared_ptr<cv::VideoCapture> CameraOpening::source()
{
    std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->source;
}
