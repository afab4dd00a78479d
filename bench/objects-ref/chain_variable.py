# A class attribute of the furthest of three classes, read and set a million times through an instance,
# as bench/objects-logo/chain_variable.logo.


class A:
    v = 0


class B(A):
    pass


class C(B):
    pass


i = C()
for _ in range(1000000):
    A.v = i.v + 1
print(A.v)
