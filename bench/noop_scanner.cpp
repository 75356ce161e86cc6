// Stands in for the scanner during the all-tests measurement: whatever the
// arguments, it does nothing and succeeds, so what is left is the cost of
// starting it, waiting for it and showing its console.
int main()
{
    return 0;
}
