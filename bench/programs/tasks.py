import asyncio


async def work(n):
    total = 0
    for i in range(n):
        total = total + i % 13
    return total


async def main():
    tasks = []
    for i in range(2000):
        tasks.append(asyncio.ensure_future(work(500 + i % 100)))
    total = 0
    for t in tasks:
        total = total + await t
    print(total)


asyncio.run(main())
