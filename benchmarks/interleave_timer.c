/* Runs several commands in turn, ROUNDS times, and prints for each the
 * median, the lowest and the highest of its wall time, processor time and
 * task clock, in milliseconds:
 *
 *   interleave_timer ROUNDS NAME -- COMMAND ARGS... [-- NAME -- COMMAND...]...
 *
 * Round r runs every command once, so that a change in the machine's load
 * touches all of them alike: even rounds in the order given, odd rounds in
 * the reverse order (A B, B A, A B, ...). A program run right after another
 * one finds the shared libraries and the caches in another state than one
 * run after itself; alternating gives each command every position equally
 * often, so no command always takes the slot after a given other. Wall time is taken around
 * fork and wait; processor time is the user and system time of the child
 * and of the children it waited for (so gcc's cc1 counts); task clock is the
 * kernel's task-clock counter of the child and its descendants (zero where
 * performance counters are not allowed). The output of the commands goes to
 * /dev/null; a command that fails ends the run with status 1. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <linux/perf_event.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct command {
    const char *name;
    char **argv;
    double *wall, *cpu, *task;
};

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int compare(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

static double median(double *v, int n)
{
    qsort(v, (size_t)n, sizeof *v, compare);
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/* One run of the command; 0 on success. */
static int run(struct command *c, int round)
{
    int sync_pipe[2];
    if (pipe2(sync_pipe, O_CLOEXEC) != 0)
        return -1;
    const double start = now_ms();
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        char go;
        close(sync_pipe[1]);
        /* wait until the counter is attached, then run the command */
        if (read(sync_pipe[0], &go, 1) != 1)
            _exit(126);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(c->argv[0], c->argv);
        _exit(127);
    }
    close(sync_pipe[0]);
    struct perf_event_attr attr;
    memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_SOFTWARE;
    attr.config = PERF_COUNT_SW_TASK_CLOCK;
    attr.inherit = 1;
    const int counter = (int)syscall(SYS_perf_event_open, &attr, pid, -1, -1, PERF_FLAG_FD_CLOEXEC);
    const ssize_t written = write(sync_pipe[1], "g", 1);
    close(sync_pipe[1]);
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid)
        return -1;
    c->wall[round] = now_ms() - start;
    c->cpu[round] = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    uint64_t clock_ns = 0;
    if (counter >= 0) {
        if (read(counter, &clock_ns, sizeof clock_ns) != (ssize_t)sizeof clock_ns)
            clock_ns = 0;
        close(counter);
    }
    c->task[round] = clock_ns / 1e6;
    return written == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

int main(int argc, char **argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: %s ROUNDS NAME -- COMMAND... [-- NAME -- COMMAND...]...\n", argv[0]);
        return 2;
    }
    const int rounds = atoi(argv[1]);
    if (rounds < 1)
        return 2;
    struct command commands[32];
    int count = 0;
    for (int i = 2; i < argc && count < 32;) {
        struct command *c = &commands[count++];
        c->name = argv[i++];
        if (i >= argc || strcmp(argv[i], "--") != 0) {
            fprintf(stderr, "missing -- after %s\n", c->name);
            return 2;
        }
        c->argv = &argv[++i];
        while (i < argc && strcmp(argv[i], "--") != 0)
            ++i;
        if (i < argc)
            argv[i++] = NULL;
        c->wall = calloc((size_t)rounds, sizeof(double));
        c->cpu = calloc((size_t)rounds, sizeof(double));
        c->task = calloc((size_t)rounds, sizeof(double));
        if (!c->wall || !c->cpu || !c->task || !c->argv[0])
            return 2;
    }
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < count; ++i) {
            const int k = r % 2 == 0 ? i : count - 1 - i;
            if (run(&commands[k], r) != 0) {
                fprintf(stderr, "%s failed\n", commands[k].name);
                return 1;
            }
        }
    for (int k = 0; k < count; ++k) {
        struct command *c = &commands[k];
        const double w = median(c->wall, rounds), u = median(c->cpu, rounds), t = median(c->task, rounds);
        printf("%s %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", c->name, w, u, t, c->wall[0], c->cpu[0],
               c->task[0], c->wall[rounds - 1], c->cpu[rounds - 1], c->task[rounds - 1]);
    }
    return 0;
}
