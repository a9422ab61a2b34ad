/*
 * Keeps the process-wide pointer to the application and turns the host's lifecycle calls into the
 * game's hooks. The pointer is null until an application is constructed.
 */
#include "engine/scene/Application.h"

#include "engine/base/Macros.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

const char* const kEventComeToForeground = "event_come_to_foreground";

namespace {
Application* g_application = nullptr;
}  // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    // Destroying an older instance must not clear the pointer when a later one has taken it over.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

bool Application::launch() {
    ENGINE_ASSERT_MAIN_THREAD();
    initGLContextAttrs();
    return applicationDidFinishLaunching();
}

void Application::enterBackground() {
    ENGINE_ASSERT_MAIN_THREAD();
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    ENGINE_ASSERT_MAIN_THREAD();
    applicationWillEnterForeground();
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventComeToForeground);
}

}  // namespace engine
