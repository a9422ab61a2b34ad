/*
 * Starts a server as a child process and learns its address from the first line it prints to a
 * pipe. The constructor waits for that line; a failure on the way leaves the address empty, which
 * started() reports.
 */
#include "support/GameServerProcess.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace salon_test {

GameServerProcess::GameServerProcess(const std::string& tool, const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    std::vector<std::string> all{tool, "--port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    _pid = fork();
    if (_pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(tool.c_str(), argv.data());
        // Reached only if execv fails; _exit skips the exit handlers copied from the parent.
        _exit(127);
    }
    // With the parent's write end closed, read() reports end of file once the child is gone, which
    // ends the wait early.
    close(pipeFds[1]);
    _out = pipeFds[0];
    if (_pid < 0) return;
    // The address line, within a generous bound.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && line.find('\n') == std::string::npos) {
        pollfd p{_out, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        ssize_t n = read(_out, buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
    }
    const std::string prefix = "listening ";
    size_t at = line.find(prefix);
    size_t end = line.find('\n');
    // For "listening abc\n", at is 0 and end is 13, so 3 characters from position 10 give "abc".
    if (at != std::string::npos && end != std::string::npos) _url = line.substr(at + prefix.size(), end - at - prefix.size());
}

GameServerProcess::~GameServerProcess() { stop(); }

// Clearing the members makes a second call, such as the destructor's, harmless: it returns -1.
int GameServerProcess::stop() {
    int status = -1;
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        waitpid(_pid, &status, 0);
        _pid = -1;
    }
    if (_out >= 0) {
        close(_out);
        _out = -1;
    }
    _url.clear();
    return status;
}

}  // namespace salon_test
