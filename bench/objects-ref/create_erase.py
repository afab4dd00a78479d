# 100,000 instances of a class made and named in a table, then erased; ten rounds, as
# bench/objects-logo/create_erase.logo.


class Gadget:
    pass


objects = {}
made = 0
for _ in range(10):
    for i in range(1, 100001):
        objects["gadget" + str(i)] = Gadget()
    made = len(objects)
    for i in range(1, 100001):
        del objects["gadget" + str(i)]
print(made)
print(len(objects))
