/* Times one capture to a file, in milliseconds:
 *   capture_probe key FOLDER    presses Print through XTest and waits until a new
 *                               picture file (*.png, *.jpg, ...) appears in FOLDER
 *                               (the program writes a hidden temporary file and links
 *                               or renames it to its name when complete)
 *   capture_probe run CMD ARG.. runs a command (a peer such as scrot) to its end
 * Prints the time, and for "key" the file's name after it, for "run" the command's peak
 * memory (resident, in kilobytes). Exit status 1 when the
 * file does not come within 30 seconds or the command fails. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* A final picture name: not hidden (temporary files start with a dot), with an
 * extension. */
static int PictureName(const char* name) {
    return name[0] != '.' && strrchr(name, '.') && !strstr(name, ".tmp");
}

static int Key(const char* folder) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    const int watch = inotify_init1(IN_NONBLOCK);
    if (watch < 0 || inotify_add_watch(watch, folder, IN_CREATE | IN_MOVED_TO) < 0) {
        perror("inotify");
        return 2;
    }
    const KeyCode code = XKeysymToKeycode(d, XK_Print);
    const double start = Now();
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
    char buffer[4096] __attribute__((aligned(__alignof__(struct inotify_event))));
    while (Now() - start < 30000) {
        struct pollfd p = {watch, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const struct inotify_event* e = (const struct inotify_event*)(buffer + at);
            if (e->len && PictureName(e->name)) {
                printf("%.1f %s\n", Now() - start, e->name);
                XCloseDisplay(d);
                return 0;
            }
            at += sizeof *e + e->len;
        }
    }
    fprintf(stderr, "capture_probe: no picture file in %s\n", folder);
    return 1;
}

static int Run(char** argv) {
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (child < 0 || wait4(child, &status, 0, &usage) < 0) return 2;
    const double end = Now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "capture_probe: %s failed\n", argv[0]);
        return 1;
    }
    printf("%.1f %ld\n", end - start, usage.ru_maxrss);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "key") == 0) return Key(argv[2]);
    if (argc >= 3 && strcmp(argv[1], "run") == 0) return Run(argv + 2);
    fprintf(stderr, "usage: capture_probe key FOLDER | capture_probe run COMMAND [ARG...]\n");
    return 2;
}
