# Naive recursive Fibonacci, as bench/logo/fib.logo.


def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)


SIZE = 27
print(fib(SIZE))
