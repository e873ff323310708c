/* Runs a batch of commands, at most JOBS at a time, and reports how long it
 * took: small_songs.py uses it so that the start of each process costs what
 * it costs a shell or make, not what it costs Python.
 *
 *     spawn_batch JOBS < COMMANDS
 *
 * COMMANDS has one command a line: a working directory, then the program and
 * its arguments, separated by tabs. Standard input, output and error of the
 * commands are /dev/null. Prints "WALL CPU FAILED FAULTS": the seconds from
 * the first start to the last end, the user and system seconds of all
 * commands, how many ended otherwise than with status 0, and the page faults
 * of all commands (which, unlike the times, do not grow with the load).
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { MaxWords = 64 };

struct Command {
    char* directory;
    char* words[MaxWords + 1];
};

static double seconds(struct timespec t) {
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double cpu_of(const struct rusage* usage) {
    return (double)usage->ru_utime.tv_sec + (double)usage->ru_utime.tv_usec * 1e-6 +
           (double)usage->ru_stime.tv_sec + (double)usage->ru_stime.tv_usec * 1e-6;
}

static int parse(char* line, struct Command* command) {
    int count = 0;
    char* field = strtok(line, "\t\n");
    if (field == NULL) {
        return 0;
    }
    command->directory = field;
    while ((field = strtok(NULL, "\t\n")) != NULL && count < MaxWords) {
        command->words[count++] = field;
    }
    command->words[count] = NULL;
    return count > 0;
}

static pid_t start(const struct Command* command) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, command->directory);
    for (int fd = 0; fd <= 2; ++fd) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, command->words[0], &actions, NULL, command->words, environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int main(int argc, char** argv) {
    if (argc != 2 || atoi(argv[1]) < 1) {
        fprintf(stderr, "usage: spawn_batch JOBS < COMMANDS\n");
        return 2;
    }
    const int jobs = atoi(argv[1]);
    size_t capacity = 1024, count = 0;
    struct Command* commands = malloc(capacity * sizeof *commands);
    char* line = NULL;
    size_t length = 0;
    while (commands != NULL && getline(&line, &length, stdin) > 0) {
        if (count == capacity) {
            capacity *= 2;
            commands = realloc(commands, capacity * sizeof *commands);
            if (commands == NULL) {
                break;
            }
        }
        if (parse(line, &commands[count])) {
            ++count;
        }
        line = NULL; /* the command keeps the line's words */
        length = 0;
    }
    if (commands == NULL) {
        return 2;
    }
    struct timespec begin, end;
    clock_gettime(CLOCK_MONOTONIC, &begin);
    double cpu = 0;
    long failed = 0;
    long faults = 0;
    size_t next = 0;
    int running = 0;
    while (next < count || running > 0) {
        while (running < jobs && next < count) {
            if (start(&commands[next++]) < 0) {
                ++failed;
            } else {
                ++running;
            }
        }
        int status = 0;
        struct rusage usage;
        if (wait4(-1, &status, 0, &usage) < 0) {
            break;
        }
        --running;
        cpu += cpu_of(&usage);
        faults += usage.ru_minflt + usage.ru_majflt;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++failed;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    printf("%.6f %.6f %ld %ld\n", seconds(end) - seconds(begin), cpu, failed, faults);
    return 0;
}
