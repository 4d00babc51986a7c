/* A small unit with a few rule violations to find. */
#include <stdio.h>

static int sum5(int a, int b, int c, int d, int e)
{
    return a + b + c + d + e;
}

int main(void)
{
    int x = 3;
    unsigned char c = x;
    if (x)
        printf("%d\n", sum5(1, 2, 3, 4, c));
    return 0;
}
